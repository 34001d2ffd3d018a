* stock_levels.prg
* Reorder check for the warehouse. Run nightly from the scheduler.
* Writes REORDER.DBF with one row per item below its minimum level.

#include "dbstruct.ch"

#define MIN_DAYS_COVER  14
#define LEAD_DEFAULT    7

STATIC s_nChecked := 0
STATIC s_nFlagged := 0

PROC Main( cWarehouse )

  LOCAL aStruct

  IF cWarehouse == NIL
    cWarehouse := "01"
  ENDI

  aStruct := { { "CODE",    "C", 15, 0 }, ;
               { "DESCR",   "C", 40, 0 }, ;
               { "ONHAND",  "N", 10, 2 }, ;
               { "MINIMUM", "N", 10, 2 }, ;
               { "SUGGEST", "N", 10, 2 }, ;
               { "SUPPLIER","C",  8, 0 } }

  dbCreate( "reorder", aStruct )

  USE reorder NEW EXCLUSIVE
  USE items NEW SHARED
  SET INDEX TO items_wh

  SEEK cWarehouse
  DO WHILE ! Eof() .AND. items->whouse == cWarehouse
    s_nChecked++
    IF NeedsReorder()
      WriteSuggestion()
      s_nFlagged++
    ENDI
    SKIP
  ENDD

  CLOSE ALL

  ? "Warehouse", cWarehouse, ":", hb_ntos( s_nChecked ), "items checked,", ;
    hb_ntos( s_nFlagged ), "to reorder"

  RETURN

FUNC NeedsReorder()

  LOCAL nUsage := DailyUsage( items->code )
  LOCAL nLead  := iif( items->leadtime > 0, items->leadtime, LEAD_DEFAULT )

  IF items->blocked
    RETURN .F.
  ENDI

  IF items->onhand < items->minimum
    RETURN .T.
  ENDI

  // on hand does not cover the lead time plus the safety margin
  IF nUsage > 0 .AND. items->onhand / nUsage < nLead + MIN_DAYS_COVER
    RETURN .T.
  ENDI

  RETURN .F.

STATIC FUNC DailyUsage( cCode )

  LOCAL nQty   := 0
  LOCAL dStart := Date() - 90
  LOCAL nArea  := Select()

  SELECT 0
  USE moves SHARED ALIAS mv
  SET INDEX TO moves_cd
  SEEK cCode
  DO WHILE ! Eof() .AND. mv->code == cCode
    IF mv->movedate >= dStart .AND. mv->type == "O"
      nQty += mv->qty
    ENDI
    SKIP
  ENDD
  USE
  SELECT ( nArea )

  RETURN nQty / 90

STATIC PROC WriteSuggestion()

  LOCAL nSuggest

  nSuggest := Max( items->minimum * 2 - items->onhand, items->packsize )
  IF items->packsize > 1
    // round up to whole packs
    nSuggest := Int( ( nSuggest + items->packsize - 1 ) / items->packsize ) * ;
                items->packsize
  ENDI

  SELECT reorder
  APPEND BLANK
  REPLACE reorder->code     WITH items->code, ;
          reorder->descr    WITH items->descr, ;
          reorder->onhand   WITH items->onhand, ;
          reorder->minimum  WITH items->minimum, ;
          reorder->suggest  WITH nSuggest, ;
          reorder->supplier WITH items->supplier
  SELECT items

  RETURN

FUNC StockValue( cWarehouse )

  LOCAL nValue := 0
  LOCAL nRec   := RecNo()

  SEEK cWarehouse
  WHILE ! Eof() .AND. items->whouse == cWarehouse
    IF items->onhand > 0
      nValue += items->onhand * items->avgcost
    ENDI
    SKIP
  ENDDO

  dbGoto( nRec )

  RETURN nValue

PROC ListNegative()

  LOCAL nCount := 0

  GO TOP
  DO WHILE ! Eof()
    IF items->onhand < 0
      ? items->code, items->descr, items->onhand
      nCount++
      IF nCount >= 500
        ? "... list truncated"
        EXIT
      ENDI
    ENDI
    SKIP
  ENDD

  RETURN
