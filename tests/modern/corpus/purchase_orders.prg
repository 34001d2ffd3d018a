/*
 * purchase_orders.prg
 *
 * Purchase orders: create from the reorder list, print, receive.
 *
 *   Status  O = open        (not sent yet)
 *           S = sent        (printed or e-mailed)
 *           P = partly received
 *           C = complete
 */

#include "inkey.ch"

#define PO_OPEN      "O"
#define PO_SENT      "S"
#define PO_PARTIAL   "P"
#define PO_COMPLETE  "C"

#define LOCK_RETRIES 20

MEMVAR GetList

PROCEDURE PurchaseOrders()

   LOCAL nChoice := 1

   DO WHILE nChoice != 0
      CLS
      @ 2, 5 SAY "PURCHASE ORDERS"
      @ 4, 5 PROMPT "Create orders from reorder list"
      @ 5, 5 PROMPT "Print open orders              "
      @ 6, 5 PROMPT "Receive goods                  "
      MENU TO nChoice

      IF nChoice == 1
         CreateFromReorder()
      ELSEIF nChoice == 2
         DO PrintOrders WITH PO_OPEN, .T.
      ELSEIF nChoice == 3
         ReceiveGoods()
      ENDIF
   ENDDO

   RETURN

STATIC PROCEDURE CreateFromReorder()

   LOCAL cSupplier := ""
   LOCAL cPoNo     := ""
   LOCAL nOrders   := 0

   USE reorder NEW EXCLUSIVE
   INDEX ON reorder->supplier + reorder->code TO reord_s   /* temporary index,
                                                             deleted below   */
   USE purchase NEW SHARED
   USE poline NEW SHARED
   SELECT reorder
   GO TOP

   DO WHILE ! Eof()
      IF reorder->supplier != cSupplier
         cSupplier := reorder->supplier
         cPoNo     := NewPoNumber()
         purchase->( dbAppend() )
         purchase->pono     := cPoNo
         purchase->supplier := cSupplier
         purchase->podate   := Date()
         purchase->status   := PO_OPEN
         nOrders++
      ENDIF

      poline->( dbAppend() )
      poline->pono    := cPoNo
      poline->item    := reorder->code
      poline->qty     := reorder->suggest
      poline->recvd   := 0
      SKIP
   ENDDO

   CLOSE DATABASES
   FErase( "reord_s" + IndexExt() )

   Alert( hb_ntos( nOrders ) + " purchase orders created" )

   RETURN

STATIC FUNCTION NewPoNumber()

   LOCAL nTry := 0
   LOCAL nNo

   USE control NEW SHARED
#ifdef USE_FILE_LOCK
   DO WHILE ! FLock() .AND. nTry < LOCK_RETRIES
#else
   DO WHILE ! RLock() .AND. nTry < LOCK_RETRIES
#endif
      nTry++
      hb_idleSleep( 0.25 )
   ENDDO

   nNo := control->lastpo + 1
   control->lastpo := nNo
   dbUnlock()
   USE

   RETURN "PO" + StrZero( nNo, 6 )

PROCEDURE PrintOrders( cStatus, lMarkSent )

   LOCAL nLine

   USE purchase NEW SHARED
   USE poline NEW SHARED
   SET ORDER TO TAG pono
   SELECT purchase

   SET PRINTER ON
   SET CONSOLE OFF

   GO TOP
   DO WHILE ! Eof()
      IF purchase->status != cStatus
         SKIP
         LOOP
      ENDIF

      ? "PURCHASE ORDER", purchase->pono, "   date", DToC( purchase->podate )
      ? "Supplier:", purchase->supplier
      ?
      nLine := 0
      poline->( dbSeek( purchase->pono ) )
      DO WHILE ! poline->( Eof() ) .AND. poline->pono == purchase->pono
         ? Str( ++nLine, 3 ), poline->item, Str( poline->qty, 10, 2 )
         poline->( dbSkip() )
      ENDDO
      ?
      ? "Please confirm delivery date by e-mail; quote our order number."
      EJECT

      IF lMarkSent .AND. RLock()
         purchase->status := PO_SENT       // printed = sent
         dbUnlock()
      ENDIF
      SKIP
   ENDDO

   SET CONSOLE ON
   SET PRINTER OFF
   CLOSE DATABASES

   RETURN

STATIC PROCEDURE ReceiveGoods()

   LOCAL cPoNo := Space( 8 )
   LOCAL nQty, lAllIn

   @ 10, 5 SAY "Order number:" GET cPoNo PICTURE "@!"
   READ
   IF LastKey() == K_ESC .OR. Empty( cPoNo )
      RETURN
   ENDIF

   USE purchase NEW SHARED
   SET ORDER TO TAG pono
   USE poline NEW SHARED
   SET ORDER TO TAG pono
   USE items NEW SHARED
   SET ORDER TO TAG code

   IF ! purchase->( dbSeek( cPoNo ) )
      Alert( "Order not found" )
   ELSEIF purchase->status == PO_COMPLETE
      Alert( "Order is already complete" )
   ELSE
      lAllIn := .T.
      poline->( dbSeek( cPoNo ) )
      DO WHILE ! poline->( Eof() ) .AND. poline->pono == cPoNo
         nQty := poline->qty - poline->recvd
         IF nQty > 0
            @ 12, 5 SAY PadR( poline->item, 15 ) + " ordered " + Str( poline->qty, 8 ) ;
                    + "  received:" GET nQty PICTURE "99999.99" ;
                    VALID nQty >= 0
            READ
            IF LastKey() == K_ESC
               EXIT
            ENDIF
            poline->recvd += nQty
            IF items->( dbSeek( poline->item ) ) .AND. items->( RLock() )
               items->onhand += nQty
               items->( dbUnlock() )
            ENDIF
         ENDIF
         IF poline->recvd < poline->qty
            lAllIn := .F.
         ENDIF
         poline->( dbSkip() )
      ENDDO
      purchase->status := iif( lAllIn, PO_COMPLETE, PO_PARTIAL )   /* no lock needed:
                                                                      only the goods-in
                                                                      desk edits this */
   ENDIF

   CLOSE DATABASES

   RETURN
