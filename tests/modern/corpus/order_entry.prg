/*
 * order_entry.prg
 *
 * Sales order entry screen.  Header first, then the lines in a loop
 * until the user presses Esc on an empty item code.
 */

#include "inkey.ch"
#include "getexit.ch"
#include "setcurs.ch"

#define MAX_LINES   18
#define FIRST_ROW    8

#command CLEAR LINES => @ FIRST_ROW, 1 CLEAR TO FIRST_ROW + MAX_LINES, MaxCol() - 1

MEMVAR GetList

PROCEDURE OrderEntry()

   LOCAL cOrderNo   := NextOrderNo()
   LOCAL cCustomer  := Space( 10 )
   LOCAL dDelivery  := Date() + 3
   LOCAL cRef       := Space( 20 )
   LOCAL cNotes     := Space( 60 )
   LOCAL aLines     := {}
   LOCAL lSave

   SET CURSOR ON
   CLS
   @ 1, 1 SAY "ORDER ENTRY" COLOR "W+/B"
   @ 1, 60 SAY "Order " + cOrderNo

   @ 3, 1  SAY "Customer  :" GET cCustomer PICTURE "@!" ;
                             VALID CustomerLookup( @cCustomer )
   @ 3, 40 SAY "Delivery  :" GET dDelivery ;
                             VALID dDelivery >= Date()
   @ 4, 1  SAY "Reference :" GET cRef
   @ 5, 1  SAY "Notes     :" GET cNotes PICTURE "@S50" ;
                             WHEN ! Empty( cCustomer )
   READ

   IF LastKey() == K_ESC .OR. Empty( cCustomer )
      RETURN
   ENDIF

   @ 7, 1 SAY " #  Item        Description                     Qty      Price" COLOR "N/W"

   aLines := EnterLines()
   IF Empty( aLines )
      Alert( "Order has no lines; nothing saved" )
      RETURN
   ENDIF

   lSave := Alert( "Save order " + cOrderNo + " with " + hb_ntos( Len( aLines ) ) + " lines?", ;
                   { "Save", "Discard" } ) == 1
   IF lSave
      SaveOrder( cOrderNo, cCustomer, dDelivery, cRef, cNotes, aLines )
   ENDIF

   RETURN

STATIC FUNCTION EnterLines()

   LOCAL aLines := {}
   LOCAL cItem, nQty, nPrice, cDescr
   LOCAL nRow

   DO WHILE Len( aLines ) < MAX_LINES

      nRow   := FIRST_ROW + Len( aLines )
      cItem  := Space( 10 )
      nQty   := 1
      nPrice := 0
      cDescr := Space( 30 )

      @ nRow, 1 SAY Str( Len( aLines ) + 1, 2 ) + "." GET cItem PICTURE "@!" ;
                VALID Empty( cItem ) .OR. ItemLookup( cItem, @cDescr, @nPrice )
      READ
      IF LastKey() == K_ESC .OR. Empty( cItem )
         EXIT
      ENDIF

      @ nRow, 17 SAY cDescr
      @ nRow, 50 GET nQty   PICTURE "99999" VALID nQty > 0
      @ nRow, 58 GET nPrice PICTURE "9999.99" ;
                 VALID nPrice >= 0 .OR. Alert( "Price cannot be negative" ) == 99
      READ

      IF LastKey() == K_ESC
         @ nRow, 1 CLEAR TO nRow, MaxCol() - 1
         LOOP
      ENDIF

      AAdd( aLines, { cItem, cDescr, nQty, nPrice } )
   ENDDO

   RETURN aLines

STATIC FUNCTION CustomerLookup( cCustomer )

   LOCAL lFound

   IF Empty( cCustomer )
      RETURN .F.
   ENDIF

   lFound := customer->( dbSeek( cCustomer ) )
   IF lFound
      @ 3, 60 SAY Left( customer->name, 19 )
      IF customer->blocked
         Alert( "Customer is blocked; ask accounts" )
         RETURN .F.
      ENDIF
   ELSE
      Alert( "Unknown customer " + AllTrim( cCustomer ) )
   ENDIF

   RETURN lFound

STATIC FUNCTION ItemLookup( cItem, cDescr, nPrice )

   IF ! items->( dbSeek( cItem ) )
      Alert( "Unknown item" )
      RETURN .F.
   ENDIF

   cDescr := items->descr
   nPrice := items->price

   RETURN .T.

STATIC PROCEDURE SaveOrder( cOrderNo, cCustomer, dDelivery, cRef, cNotes, aLines )

   LOCAL aLine

   orders->( dbAppend() )
   orders->orderno  := cOrderNo
   orders->customer := cCustomer
   orders->delivery := dDelivery
   orders->ref      := cRef
   orders->notes    := cNotes
   orders->created  := Date()

   FOR EACH aLine IN aLines
      ordlines->( dbAppend() )
      ordlines->orderno := cOrderNo
      ordlines->lineno  := aLine:__enumIndex()
      ordlines->item    := aLine[ 1 ]
      ordlines->qty     := aLine[ 3 ]
      ordlines->price   := aLine[ 4 ]
   NEXT

   orders->( dbCommit() )
   ordlines->( dbCommit() )

   RETURN

STATIC FUNCTION NextOrderNo()

   LOCAL nNext

   IF control->( dbRLock() )
      nNext := control->lastorder + 1
      control->lastorder := nNext
      control->( dbUnlock() )
   ELSE
      nNext := 0
   ENDIF

   RETURN "SO" + StrZero( nNext, 7 )
