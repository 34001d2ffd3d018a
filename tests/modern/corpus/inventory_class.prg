// inventory_class.prg
// Item classes for the stock module.
//
//   TItem        - anything we sell (also services)
//   TStockItem   - an item that is kept in stock, with moves
//   TBatchItem   - a stock item tracked by batch and best-before date

#include "hbclass.ch"

#define MOVE_IN    "I"
#define MOVE_OUT   "O"
#define MOVE_ADJ   "A"

CLASS TItem

  VAR cCode     INIT ""
  VAR cDescr    INIT ""
  VAR nPrice    INIT 0
  VAR cVatClass INIT "S"

  METHOD New( cCode, cDescr, nPrice )
  METHOD IsStocked() INLINE .F.
  METHOD Label()

ENDCLASS

METHOD New( cCode, cDescr, nPrice ) CLASS TItem
  ::cCode  := cCode
  ::cDescr := cDescr
  ::nPrice := hb_defaultValue( nPrice, 0 )
  RETURN Self

METHOD Label() CLASS TItem
  RETURN AllTrim( ::cCode ) + " " + AllTrim( ::cDescr )


CLASS TStockItem FROM TItem

  VAR nOnHand   INIT 0
  VAR nReserved INIT 0
  VAR nMinimum  INIT 0
  VAR aMoves    INIT {}

  METHOD IsStocked() INLINE .T.
  METHOD Available() INLINE ::nOnHand - ::nReserved
  METHOD Receive( nQty, cRef )
  METHOD Issue( nQty, cRef )
  METHOD Adjust( nCounted, cReason )
  METHOD Reserve( nQty )
  METHOD Label()

  PROTECTED:
  METHOD AddMove( cType, nQty, cRef )

ENDCLASS

METHOD Receive( nQty, cRef ) CLASS TStockItem
  IF nQty <= 0
    RETURN .F.
  ENDIF
  ::nOnHand += nQty
  ::AddMove( MOVE_IN, nQty, cRef )
  RETURN .T.

METHOD Issue( nQty, cRef ) CLASS TStockItem
  IF nQty <= 0
    RETURN .F.
  ELSEIF nQty > ::nOnHand
    // we allow negative stock only for items flagged as drop-shipped
    RETURN .F.
  ENDIF
  ::nOnHand -= nQty
  IF ::nReserved > 0
    ::nReserved := Max( 0, ::nReserved - nQty )
  ENDIF
  ::AddMove( MOVE_OUT, nQty, cRef )
  RETURN .T.

METHOD Adjust( nCounted, cReason ) CLASS TStockItem
  LOCAL nDiff := nCounted - ::nOnHand
  IF nDiff != 0
    ::nOnHand := nCounted
    ::AddMove( MOVE_ADJ, nDiff, cReason )
  ENDIF
  RETURN nDiff

METHOD Reserve( nQty ) CLASS TStockItem
  IF ::Available() < nQty
    RETURN .F.
  ENDIF
  ::nReserved += nQty
  RETURN .T.

METHOD Label() CLASS TStockItem
  RETURN ::super:Label() + " [" + hb_ntos( ::nOnHand ) + "]"

METHOD AddMove( cType, nQty, cRef ) CLASS TStockItem
  AAdd( ::aMoves, { hb_DateTime(), cType, nQty, hb_defaultValue( cRef, "" ) } )
  RETURN NIL


CREATE CLASS TBatchItem INHERIT TStockItem

  VAR hBatches INIT { => }     // batch number => { qty, best before }

  METHOD ReceiveBatch( cBatch, nQty, dBestBefore )
  METHOD Issue( nQty, cRef )
  METHOD Expired( dAt )

END CLASS

METHOD ReceiveBatch( cBatch, nQty, dBestBefore ) CLASS TBatchItem
  IF hb_HHasKey( ::hBatches, cBatch )
    ::hBatches[ cBatch ][ 1 ] += nQty
  ELSE
    ::hBatches[ cBatch ] := { nQty, dBestBefore }
  ENDIF
  RETURN ::Receive( nQty, "batch " + cBatch )

// first expired, first out
METHOD Issue( nQty, cRef ) CLASS TBatchItem
  LOCAL aKeys, cBatch, nTake, nLeft := nQty

  IF nQty > ::nOnHand
    RETURN .F.
  ENDIF

  aKeys := hb_HKeys( ::hBatches )
  ASort( aKeys,,, {| a, b | ::hBatches[ a ][ 2 ] < ::hBatches[ b ][ 2 ] } )

  FOR EACH cBatch IN aKeys
    nTake := Min( nLeft, ::hBatches[ cBatch ][ 1 ] )
    ::hBatches[ cBatch ][ 1 ] -= nTake
    nLeft -= nTake
    IF ::hBatches[ cBatch ][ 1 ] == 0
      hb_HDel( ::hBatches, cBatch )
    ENDIF
    IF nLeft == 0
      EXIT
    ENDIF
  NEXT

  RETURN ::super:Issue( nQty, cRef )

METHOD Expired( dAt ) CLASS TBatchItem
  LOCAL aOut := {}
  LOCAL cBatch

  hb_default( @dAt, Date() )
  FOR EACH cBatch IN hb_HKeys( ::hBatches )
    IF ::hBatches[ cBatch ][ 2 ] < dAt
      AAdd( aOut, cBatch )
    ENDIF
  NEXT
  RETURN aOut


FUNCTION LoadStockItem( cCode )
  LOCAL oItem := NIL

  IF items->( dbSeek( cCode ) )
    IF items->batched
      oItem := TBatchItem():New( items->code, items->descr, items->price )
    ELSEIF items->stocked
      oItem := TStockItem():New( items->code, items->descr, items->price )
    ELSE
      oItem := TItem():New( items->code, items->descr, items->price )
    ENDIF
    IF oItem:IsStocked()
      WITH OBJECT oItem
        :nOnHand   := items->onhand
        :nReserved := items->reserved
        :nMinimum  := items->minimum
      END WITH
    ENDIF
  ENDIF

  RETURN oItem
