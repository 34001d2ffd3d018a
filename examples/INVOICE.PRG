*****************************************************************
* INVOICE.PRG - invoice entry, printing and month-end listing
* Written for the order desk; needs CUSTOMER.DBF, ITEMS.DBF,
* INVOICE.DBF and INVLINE.DBF with their index files.
*****************************************************************
NOTE Called from the main menu as DO INVOICE WITH cMode

PARAMETERS cMode
PRIVATE nChoice, lQuit, cCustNo, nTotal, nLines, nRow

SET TALK OFF
SET BELL OFF
SET DELETED ON
SET DATE BRITISH
SET CENTURY ON

IF TYPE("cMode") <> "C"
cMode = "MENU"
ENDIF

SELECT 1
USE CUSTOMER INDEX CUSTNO, CUSTNAME
SELECT 2
USE ITEMS INDEX ITEMNO
SELECT 3
USE INVOICE INDEX INVNO, INVDATE
SELECT 4
USE INVLINE INDEX INVLINE

lQuit = .F.
DO WHILE .NOT. lQuit
   CLEAR
   TEXT
        +--------------------------------------+
        |        I N V O I C E   D E S K        |
        +--------------------------------------+
        |  1. Enter a new invoice               |
        |  2. Print an invoice                  |
        |  3. Month-end listing                 |
        |  4. Re-number open invoices           |
        |  0. Back to the main menu             |
        +--------------------------------------+
   ENDTEXT
   nChoice = 0
   @ 14, 10 SAY "Your choice: " GET nChoice PICTURE "9" RANGE 0, 4
   READ

* dispatch on the chosen entry
 DO CASE
 CASE nChoice = 1
    DO NewInvoice
 CASE nChoice = 2
    DO PrintInvoice
 CASE nChoice = 3
    DO MonthEnd
 CASE nChoice = 4
    DO Renumber
 OTHE
    lQuit = .T.
 ENDC
ENDDO

CLOSE DATABASES
RETURN


*****************************************************************
* NewInvoice - ask for a customer and the lines of one invoice
*****************************************************************
PROCEDURE NewInvoice
PRIVATE cCust, nLine, cItem, nQty, nPrice, lMore, nInvNo

cCust = SPACE(6)
CLEAR
@ 2, 5 SAY "Customer number:" GET cCust PICTURE "@!"
READ
IF LASTKEY() = 27 .OR. EMPTY(cCust)
RETURN
ENDIF

SELECT CUSTOMER
SEEK cCust
IF .NOT. FOUND()
@ 4, 5 SAY "No such customer. Add it (Y/N)? "
WAIT "" TO cAnswer
  IF UPPER(cAnswer) = "Y"
  APPEND BLANK
  REPLACE CUSTNO WITH cCust
  @ 6, 5 SAY "Name:   " GET CUSTOMER->NAME
  @ 7, 5 SAY "Street: " GET CUSTOMER->STREET
  @ 8, 5 SAY "Town:   " GET CUSTOMER->TOWN
  READ
  ELSE
  RETURN
  ENDIF
ENDIF

&& take the next free number from the last invoice on file
SELECT INVOICE
SET ORDER TO 1
GO BOTTOM
nInvNo = IIF(EOF(), 1, INVOICE->INVNO + 1)
APPEND BLANK
REPLACE INVNO WITH nInvNo, CUSTNO WITH cCust, INVDATE WITH DATE()

nLine = 0
lMore = .T.
do while lMore
cItem = SPACE(8)
nQty = 0
@ 10 + nLine, 5 SAY "Item:" GET cItem PICTURE "@!"
@ 10 + nLine, 25 SAY "Qty:" GET nQty PICTURE "9999"
READ
if lastkey() = 27 .or. empty(cItem)
lMore = .F.
LOOP
endif
SELECT ITEMS
SEEK cItem
IF FOUND()
nPrice = ITEMS->PRICE
ELSEIF SUBSTR(cItem, 1, 1) = "*"
* a star item is a free-text line with a typed price
nPrice = 0
@ 10 + nLine, 40 SAY "Price:" GET nPrice PICTURE "99999.99"
READ
ELSE
@ 22, 5 SAY "Unknown item " + cItem
INKEY(2)
LOOP
ENDIF
SELECT INVLINE
APPEND BLANK
REPLACE INVNO WITH nInvNo, ITEMNO WITH cItem, QTY WITH nQty, PRICE WITH nPrice
nLine = nLine + 1
IF nLine > 10
lMore = .F.
ENDI
ENDD

RETURN


*****************************************************************
* PrintInvoice - print one invoice with its lines and totals
*****************************************************************
PROCEDURE PrintInvoice
PRIVATE nInvNo, nTotal, nVat, nPage, nRow

nInvNo = 0
CLEAR
@ 2, 5 SAY "Invoice number:" GET nInvNo PICTURE "999999"
READ
SELECT INVOICE
SEEK nInvNo
IF .NOT. FOUND()
   @ 4, 5 SAY "No such invoice."
   INKEY(0)
   RETURN
ENDIF
SELECT CUSTOMER
SEEK INVOICE->CUSTNO

SET DEVICE TO PRINT
SET PRINT ON
TEXT

                                      ACME OFFICE SUPPLIES LTD
                                      12 Harbour Road
                                      Portsmouth

ENDTEXT
? "Invoice", LTRIM(STR(nInvNo)), "of", DTOC(INVOICE->INVDATE)
?
? CUSTOMER->NAME
? CUSTOMER->STREET
? CUSTOMER->TOWN
?
nTotal = 0
nPage = 1
nRow = 12
SELECT INVLINE
SEEK nInvNo
DO WHILE INVLINE->INVNO = nInvNo .AND. .NOT. EOF()
  IF nRow > 60
    EJECT
    nPage = nPage + 1
    ? "Invoice", LTRIM(STR(nInvNo)), "page", LTRIM(STR(nPage))
    nRow = 3
  ENDIF
  ? INVLINE->ITEMNO, STR(INVLINE->QTY, 5), STR(INVLINE->PRICE, 9, 2),;
    STR(INVLINE->QTY * INVLINE->PRICE, 10, 2)
  nTotal = nTotal + INVLINE->QTY * INVLINE->PRICE
  nRow = nRow + 1
  SKIP
ENDDO
nVat = ROUND(nTotal * 0.175, 2)
?
? SPACE(30) + "Goods     ", STR(nTotal, 10, 2)
? SPACE(30) + "VAT 17.5% ", STR(nVat, 10, 2)
? SPACE(30) + "Total     ", STR(nTotal + nVat, 10, 2)
EJECT
SET PRINT OFF
SET DEVICE TO SCREEN
RETURN


*****************************************************************
* MonthEnd - list every invoice of one month, by customer
*****************************************************************
PROCEDURE MonthEnd
PRIVATE nMonth, nYear, dFirst, dLast, nSum, nCount, aDays[31], i

nMonth = MONTH(DATE())
nYear = YEAR(DATE())
CLEAR
@ 2, 5 SAY "Month:" GET nMonth PICTURE "99" RANGE 1, 12
@ 3, 5 SAY "Year: " GET nYear PICTURE "9999"
READ
dFirst = CTOD("01/" + STR(nMonth, 2) + "/" + STR(nYear, 4))
dLast = dFirst + 31
DO WHILE MONTH(dLast) <> nMonth
  dLast = dLast - 1
ENDDO

	FOR i = 1 TO 31
		aDays[i] = 0
	NEXT

nSum = 0
nCount = 0
SELECT INVOICE
SET ORDER TO 2
SEEK DTOS(dFirst)
SET PRINT ON
DO WHIL INVOICE->INVDATE <= dLast .AND. .NOT. EOF()
	SELECT CUSTOMER
	SEEK INVOICE->CUSTNO
	SELECT INVOICE
	DO CASE
		CASE INVOICE->PAID
			cState = "paid"
		CASE INVOICE->INVDATE < DATE() - 30
			cState = "OVERDUE"
		OTHERWISE
			cState = "open"
	ENDCASE
	? STR(INVOICE->INVNO, 6), DTOC(INVOICE->INVDATE), CUSTOMER->NAME, cState
	aDays[DAY(INVOICE->INVDATE)] = aDays[DAY(INVOICE->INVDATE)] + 1
	nCount = nCount + 1
	SKIP
ENDDO
?
? LTRIM(STR(nCount)), "invoices in", CMONTH(dFirst), LTRIM(STR(nYear))
* a small bar chart of invoices per day
FOR i = 1 TO DAY(dLast)
IF aDays[i] > 0
? STR(i, 2), REPLICATE("#", aDays[i])
ENDIF
NEXT i
SET PRINT OFF
RETURN


*****************************************************************
* Renumber - close the gaps in the numbers of open invoices
*****************************************************************
PROCEDURE Renumber
PRIVATE nNext, nOld, nDone

nNext = 1
nDone = 0
SELECT INVOICE
SET ORDER TO 1
GO TOP
DO WHILE .NOT. EOF()
IF INVOICE->PAID
nNext = INVOICE->INVNO + 1
ELSE
nOld = INVOICE->INVNO
  IF nOld <> nNext
  SELECT INVLINE
  SEEK nOld
    FOR nLine = 1 TO 99
    IF INVLINE->INVNO <> nOld
      EXIT
    ENDIF
    REPLACE INVLINE->INVNO WITH nNext
    SKIP
    ENDDO
  SELECT INVOICE
  REPLACE INVOICE->INVNO WITH nNext
  nDone = nDone + 1
  ENDIF
nNext = nNext + 1
ENDIF
SKIP
ENDDO
@ 20, 5 SAY LTRIM(STR(nDone)) + " invoices re-numbered."
INKEY(3)
RETURN
