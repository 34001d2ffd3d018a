/*
 * printer_setup.prg
 *
 * Printer selection and control codes for the receipt, label and
 * A4 laser printers.  The codes table is per printer "family"; the
 * family of each station's printer is stored in the station ini.
 */

#include "common.ch"

#define FAM_EPSON   "EPSON"
#define FAM_PCL     "PCL"
#define FAM_ZEBRA   "ZPL"
#define FAM_WINDOWS "WIN"

Static s_cFamily  := FAM_PCL
Static s_cPrinter := ""

Function PrinterSelect( cName, cFamily )

   Local lOk := .T.

   Default cFamily To FAM_PCL

   s_cPrinter := cName
   s_cFamily  := Upper( cFamily )

   Do Case
   Case s_cFamily == FAM_WINDOWS
#ifdef __PLATFORM__WINDOWS
      lOk := AScan( win_printerList(), {| c | Upper( c ) == Upper( cName ) } ) > 0
#else
      lOk := .F.       // Windows spooler printers only exist on Windows
#endif
#ifdef __PLATFORM__UNIX
   Case s_cFamily == "CUPS"
      lOk := hb_processRun( "lpstat -p " + cName ) == 0
#endif
   Case Empty( cName )
      lOk := .F.
   EndCase

   If lOk
      Set Printer To ( cName )
   Else
      Alert( "Printer " + cName + " is not available" )
   EndIf

   Return lOk

Function PrinterCode( cWhat )

   Local cCode := ""

   Switch s_cFamily
   Case FAM_EPSON
      Do Case
      Case cWhat == "RESET"     ; cCode := Chr( 27 ) + "@"
      Case cWhat == "BOLD"      ; cCode := Chr( 27 ) + "E"
      Case cWhat == "NOBOLD"    ; cCode := Chr( 27 ) + "F"
      Case cWhat == "CONDENSED" ; cCode := Chr( 15 )
      Case cWhat == "NORMAL"    ; cCode := Chr( 18 )
      Case cWhat == "CUT"       ; cCode := Chr( 29 ) + "V" + Chr( 66 ) + Chr( 0 )
      EndCase
      Exit
   Case FAM_PCL
      Do Case
      Case cWhat == "RESET"     ; cCode := Chr( 27 ) + "E"
      Case cWhat == "BOLD"      ; cCode := Chr( 27 ) + "(s3B"
      Case cWhat == "NOBOLD"    ; cCode := Chr( 27 ) + "(s0B"
      Case cWhat == "CONDENSED" ; cCode := Chr( 27 ) + "(s16.67H"
      Case cWhat == "NORMAL"    ; cCode := Chr( 27 ) + "(s10H"
      Case cWhat == "LANDSCAPE" ; cCode := Chr( 27 ) + Chr( 38 ) + "l1O"
      EndCase
      Exit
   Case FAM_ZEBRA
      // ZPL has no inline attributes; labels are sent as whole formats
      If cWhat == "RESET"
         cCode := "^XA^JUS^XZ"
      EndIf
      Exit
   EndSwitch

   Return cCode

Procedure PrintLines( aLines, lBoldFirst )

   Local cLine

   Default lBoldFirst To .F.

   Set Device To Printer
   Set Printer On
   Set Console Off

   ?? PrinterCode( "RESET" )
   For Each cLine In aLines
      If cLine:__enumIndex() == 1 .And. lBoldFirst
         ? PrinterCode( "BOLD" ) + cLine + PrinterCode( "NOBOLD" )
      Else
         ? cLine
      EndIf
   Next

   If s_cFamily == FAM_EPSON
      ? ; ? ; ?
      ?? PrinterCode( "CUT" )
   Else
      Eject
   EndIf

   Set Console On
   Set Printer Off
   Set Device To Screen

   Return

Function ZebraLabel( cCode, cText, nPrice )

   Local cZpl

   cZpl := "^XA" + ;
           "^CF0,30^FO30,20^FD" + Left( cText, 30 ) + "^FS" + ;
           "^BY2^FO30,60^BEN,80,Y,N^FD" + Left( cCode, 12 ) + "^FS" + ;
           "^CF0,50^FO420,80^FD" + LTrim( Transform( nPrice, "@E 9999.99" ) ) + "^FS" + ;
           "^XZ"

   Return cZpl

#if 0
/* old dot-matrix code, kept until the last branch replaces its printer */
Procedure OldFormFeed()
   Local n
   For n := PRow() To 65
      ?
   Next
   Return
#endif

Procedure PrinterTest()

   Local aLines := { "PRINTER TEST", ;
                     "Station : " + NetName(), ;
                     "Printer : " + s_cPrinter, ;
                     "Family  : " + s_cFamily, ;
                     Replicate( "-", 40 ), ;
                     "abcdefghijklmnopqrstuvwxyz 0123456789", ;
                     "ÄÖÜ äöü ß € ; // && * -- end of test --" }

   PrintLines( aLines, .T. )

   Return
