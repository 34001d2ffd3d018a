/*
 * invoice_class.prg
 *
 * Invoice document class used by the billing module.
 * A TInvoice is a TDocument with lines, a customer and VAT totals.
 *
 * Maintainer : accounts team
 * Last change: rounding of VAT per line instead of per document
 */

#include "hbclass.ch"
#include "common.ch"

#define INV_STATUS_DRAFT     0
#define INV_STATUS_POSTED    1
#define INV_STATUS_CANCELLED 2

#define LINE_QTY    1
#define LINE_PRICE  2
#define LINE_VAT    3
#define LINE_DESC   4

STATIC s_nNextNumber := 0

CLASS TDocument

   VAR cNumber    INIT ""
   VAR dDate      INIT Date()
   VAR nStatus    INIT INV_STATUS_DRAFT
   VAR cUser      INIT ""

   METHOD New( cNumber, dDate )
   METHOD IsPosted()  INLINE ::nStatus == INV_STATUS_POSTED
   METHOD Describe()

ENDCLASS

METHOD New( cNumber, dDate ) CLASS TDocument

   DEFAULT cNumber TO "", dDate TO Date()

   ::cNumber := cNumber
   ::dDate   := dDate
   ::cUser   := hb_UserName()

   RETURN Self

METHOD Describe() CLASS TDocument
   RETURN "Document " + ::cNumber + " of " + DToC( ::dDate )


CLASS TInvoice FROM TDocument

   VAR cCustomer  INIT ""
   VAR aLines     INIT {}
   VAR nDiscount  INIT 0          // percent, whole document
   DATA lExport   INIT .F.

   ACCESS nNet      METHOD GetNet
   ACCESS nVat      METHOD GetVat
   ACCESS nGross    METHOD GetGross
   ASSIGN Discount( n ) METHOD SetDiscount

   METHOD New( cCustomer, dDate )
   METHOD AddLine( nQty, nPrice, nVatRate, cDesc )
   METHOD RemoveLine( nLine )
   METHOD GetNet()
   METHOD GetVat()
   METHOD GetGross()
   METHOD SetDiscount( n )
   METHOD Post()
   METHOD Cancel( cReason )
   METHOD Describe()

ENDCLASS

METHOD New( cCustomer, dDate ) CLASS TInvoice

   LOCAL cNumber

   s_nNextNumber++
   cNumber := "INV" + StrZero( Year( Date() ), 4 ) + "-" + StrZero( s_nNextNumber, 6 )

   ::super:New( cNumber, dDate )
   ::cCustomer := cCustomer
   ::aLines    := {}

   RETURN Self

METHOD AddLine( nQty, nPrice, nVatRate, cDesc ) CLASS TInvoice

   IF ::IsPosted()
      RETURN .F.
   ENDIF

   IF nQty <= 0
      Alert( "Quantity must be positive" )
      RETURN .F.
   ELSEIF nPrice < 0
      Alert( "Negative prices are entered as credit notes" )
      RETURN .F.
   ENDIF

   AAdd( ::aLines, { nQty, nPrice, nVatRate, cDesc } )

   RETURN .T.

METHOD RemoveLine( nLine ) CLASS TInvoice

   IF nLine >= 1 .AND. nLine <= Len( ::aLines ) .AND. ! ::IsPosted()
      hb_ADel( ::aLines, nLine, .T. )
      RETURN .T.
   ENDIF

   RETURN .F.

METHOD GetNet() CLASS TInvoice

   LOCAL nTotal := 0
   LOCAL aLine

   FOR EACH aLine IN ::aLines
      nTotal += Round( aLine[ LINE_QTY ] * aLine[ LINE_PRICE ], 2 )
   NEXT

   IF ::nDiscount > 0
      nTotal := Round( nTotal * ( 100 - ::nDiscount ) / 100, 2 )
   ENDIF

   RETURN nTotal

METHOD GetVat() CLASS TInvoice

   LOCAL nVat := 0
   LOCAL aLine, nLineNet

   IF ::lExport
      RETURN 0          // intra-community supply, no VAT charged
   ENDIF

   FOR EACH aLine IN ::aLines
      nLineNet := aLine[ LINE_QTY ] * aLine[ LINE_PRICE ]
      IF ::nDiscount > 0
         nLineNet := nLineNet * ( 100 - ::nDiscount ) / 100
      ENDIF
      nVat += Round( nLineNet * aLine[ LINE_VAT ] / 100, 2 )
   NEXT

   RETURN nVat

METHOD GetGross() CLASS TInvoice
   RETURN ::nNet + ::nVat

METHOD SetDiscount( n ) CLASS TInvoice

   IF HB_ISNUMERIC( n ) .AND. n >= 0 .AND. n < 100
      ::nDiscount := n
   ENDIF

   RETURN ::nDiscount

METHOD Post() CLASS TInvoice

   LOCAL lOk := .F.

   IF Empty( ::aLines )
      Alert( "Cannot post an empty invoice" )
   ELSEIF ::nStatus != INV_STATUS_DRAFT
      Alert( "Invoice " + ::cNumber + " is not a draft" )
   ELSE
      BEGIN SEQUENCE
         SaveInvoiceHeader( Self )
         SaveInvoiceLines( Self )
         ::nStatus := INV_STATUS_POSTED
         lOk := .T.
      RECOVER
         Alert( "Posting failed, invoice left as draft" )
      END SEQUENCE
   ENDIF

   RETURN lOk

METHOD Cancel( cReason ) CLASS TInvoice

   DO CASE
   CASE ::nStatus == INV_STATUS_CANCELLED
      RETURN .F.
   CASE ::nStatus == INV_STATUS_POSTED .AND. Empty( cReason )
      Alert( "A reason is required to cancel a posted invoice" )
      RETURN .F.
   OTHERWISE
      ::nStatus := INV_STATUS_CANCELLED
   ENDCASE

   RETURN .T.

METHOD Describe() CLASS TInvoice
   RETURN "Invoice " + ::cNumber + " for " + ::cCustomer + ;
          " total " + LTrim( Str( ::nGross, 12, 2 ) )


STATIC PROCEDURE SaveInvoiceHeader( oInv )

   WITH OBJECT oInv
      INVHEAD->( dbAppend() )
      INVHEAD->NUMBER   := :cNumber
      INVHEAD->INVDATE  := :dDate
      INVHEAD->CUSTOMER := :cCustomer
      INVHEAD->NET      := :nNet
      INVHEAD->VAT      := :nVat
      INVHEAD->( dbCommit() )
   END WITH

   RETURN

STATIC PROCEDURE SaveInvoiceLines( oInv )

   LOCAL aLine

   FOR EACH aLine IN oInv:aLines
      INVLINE->( dbAppend() )
      INVLINE->NUMBER := oInv:cNumber
      INVLINE->LINENO := aLine:__enumIndex()
      INVLINE->QTY    := aLine[ LINE_QTY ]
      INVLINE->PRICE  := aLine[ LINE_PRICE ]
      INVLINE->VAT    := aLine[ LINE_VAT ]
      INVLINE->DESCR  := aLine[ LINE_DESC ]
   NEXT
   INVLINE->( dbCommit() )

   RETURN
