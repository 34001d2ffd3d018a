* main_menu.prg
* Main menu of the shop back office.  Written flat a long time ago,
* nobody wanted to re-indent it and lose the blame history.

#include "inkey.ch"
#include "setcurs.ch"
#include "box.ch"

#define APP_TITLE "Back Office 4.2"
#define MENU_ROW  6
#define MENU_COL  28

#xcommand CENTRE <nRow>, <cText> => @ <nRow>, Int( ( MaxCol() + 1 - Len( <cText> ) ) / 2 ) SAY <cText>

MEMVAR gcUser, gnLevel

PROCEDURE Main()
PUBLIC gcUser := "", gnLevel := 0
SET DATE BRITISH
SET CENTURY ON
SET SCOREBOARD OFF
SET WRAP ON
SET MESSAGE TO 22 CENTER
SetCursor( SC_NONE )
IF ! Login()
CLS
? "Access denied."
QUIT
ENDIF
DO WHILE .T.
DrawFrame()
IF MainChoice() == 0
IF Alert( "Leave " + APP_TITLE + "?", { "Yes", "No" } ) == 1
EXIT
ENDIF
ENDIF
ENDDO
SetCursor( SC_NORMAL )
CLS
RETURN

STATIC PROCEDURE DrawFrame()
CLS
@ 0, 0, MaxRow(), MaxCol() BOX B_DOUBLE + " "
CENTRE 1, APP_TITLE
@ 2, 2 SAY "User: " + gcUser
@ 2, MaxCol() - 12 SAY DToC( Date() )
@ MaxRow() - 1, 2 SAY "Arrows to move, Enter to choose, Esc to quit"
RETURN

STATIC FUNCTION MainChoice()
LOCAL nChoice := 1
@ MENU_ROW,     MENU_COL PROMPT " 1. Sales invoices    " MESSAGE "Create and print invoices"
@ MENU_ROW + 1, MENU_COL PROMPT " 2. Customers         " MESSAGE "Customer master file"
@ MENU_ROW + 2, MENU_COL PROMPT " 3. Stock             " MESSAGE "Items, moves and stock taking"
@ MENU_ROW + 3, MENU_COL PROMPT " 4. Purchase orders   " MESSAGE "Orders to suppliers"
@ MENU_ROW + 4, MENU_COL PROMPT " 5. Reports           " MESSAGE "Monthly and yearly reports"
@ MENU_ROW + 5, MENU_COL PROMPT " 6. Utilities         " MESSAGE "Reindex, backup, import"
@ MENU_ROW + 6, MENU_COL PROMPT " 0. Quit              " MESSAGE "Back to the operating system"
MENU TO nChoice
DO CASE
CASE nChoice == 0 .OR. nChoice == 7
RETURN 0
CASE nChoice == 1
DO InvoiceMenu
CASE nChoice == 2
DO CustomerBrowse WITH "CUSTOMER", .F.
CASE nChoice == 3
IF gnLevel < 2
Alert( "Stock functions need level 2" )
ELSE
DO StockMenu
ENDIF
CASE nChoice == 4
DO PurchaseOrders
CASE nChoice == 5
ReportMenu()
CASE nChoice == 6
IF gnLevel >= 9
UtilityMenu()
ELSE
Alert( "Utilities are for supervisors only" )
ENDIF
OTHERWISE
Tone( 300, 2 )
ENDCASE
RETURN nChoice

STATIC FUNCTION Login()
LOCAL cUser := Space( 10 ), cPass := Space( 10 )
LOCAL nTries := 0
LOCAL lOk := .F.
CLS
CENTRE 3, APP_TITLE
DO WHILE nTries < 3 .AND. ! lOk
@ 10, 20 SAY "User name:" GET cUser PICTURE "@!" ;
         VALID ! Empty( cUser )
@ 12, 20 SAY "Password :" GET cPass PICTURE "@S10" ;
         COLOR "N/N,W/N"
SetCursor( SC_NORMAL )
READ
SetCursor( SC_NONE )
IF LastKey() == K_ESC
EXIT
ENDIF
gnLevel := CheckUser( cUser, cPass )
IF gnLevel > 0
gcUser := AllTrim( cUser )
lOk := .T.
ELSE
nTries++
@ 14, 20 SAY "Wrong user or password (" + hb_ntos( 3 - nTries ) + " left)"
cPass := Space( 10 )
ENDIF
ENDDO
RETURN lOk

STATIC FUNCTION ReportMenu()
LOCAL aItems := { "Sales by month", "Stock valuation", "Debtors ageing", ;
                  "Creditors ageing", "VAT return" }
LOCAL aCodes := { "SAL", "STK", "DEB", "CRE", "VAT" }
LOCAL nPick
LOCAL cScreen := SaveScreen( 8, 25, 16, 55 )
@ 8, 25 TO 16, 55 DOUBLE
nPick := AChoice( 9, 26, 15, 54, aItems )
RestScreen( 8, 25, 16, 55, cScreen )
IF nPick > 0
DO ReportRun WITH aCodes[ nPick ]
ENDIF
RETURN nPick

STATIC FUNCTION UtilityMenu()
LOCAL nPick := 1
LOCAL cScreen := SaveScreen()
DO WHILE nPick != 0
@ 8, 30 CLEAR TO 14, 52
@ 8, 30 TO 14, 52
@ 9,  32 PROMPT "Reindex files    "
@ 10, 32 PROMPT "Backup data      "
@ 11, 32 PROMPT "Import customers "
@ 12, 32 PROMPT "Pack deleted     "
MENU TO nPick
DO CASE
CASE nPick == 1 ; DO ReindexAll
CASE nPick == 2 ; DO BackupData WITH "A:\"
CASE nPick == 3 ; ImportCustomers( "crm_export.csv" )
CASE nPick == 4
IF Alert( "Packing removes deleted records for good.", { "Pack", "Cancel" } ) == 1
DO PackAll
ENDIF
ENDCASE
ENDDO
RestScreen( ,,,, cScreen )
RETURN NIL
