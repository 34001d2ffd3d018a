*
* price_update.prg  -  yearly price increase for the catalogue
*
* Three people have edited this over the years, it shows.
*

#include "inkey.ch"

#define ROUND_TO_5_CENTS   1
#define ROUND_TO_99        2

MEMVAR nPercent, cGroup

PROCEDURE PriceUpdate()
  LOCAL nRounding := ROUND_TO_99
  LOCAL nCount := 0, lPreview := .T.
  PRIVATE nPercent := 3.5
	PRIVATE cGroup := Space( 4 )

  CLS
  @ 2, 10 SAY "Yearly price update"
  @ 4, 10 SAY "Increase in percent :" GET nPercent PICTURE "99.99" ;
               VALID nPercent > -50 .AND. nPercent < 100
  @ 5, 10 SAY "Product group       :" GET cGroup   PICTURE "@!" ;
      VALID Empty( cGroup ) .OR. GroupExists( cGroup )
  @ 6, 10 SAY "Rounding (1=5c 2=.99):" GET nRounding PICTURE "9" RANGE 1, 2
  @ 7, 10 SAY "Preview only        :" GET lPreview PICTURE "Y"
  READ

  if LastKey() == K_ESC
     return
  endif

    USE products NEW EXCLUSIVE
    IF NetErr()
	Alert( "Products file is in use" )
	RETURN
    ENDIF

  GO TOP
  do while ! eof()
	if ! empty( cGroup ) .and. products->group != cGroup
	   skip
	   loop
	endif
      IF products->fixedprice      // contract prices are never touched
         SKIP
         LOOP
      ENDIF
	nCount++
	if ! lPreview
	    REPLACE products->oldprice WITH products->price, ;
	            products->price    WITH NewPrice( products->price, nPercent, nRounding ), ;
	            products->changed  WITH Date()
	else
	  ? products->code, products->price, "->", NewPrice( products->price, nPercent, nRounding )
	endif
	skip
  enddo

   CLOSE products
   Alert( hb_ntos( nCount ) + iif( lPreview, " prices would change", " prices changed" ) )
RETURN

FUNCTION NewPrice( nOld, nPct, nRounding )
LOCAL nNew := nOld * ( 1 + nPct / 100 )
  DO CASE
    CASE nRounding == ROUND_TO_5_CENTS
      nNew := Round( nNew * 20, 0 ) / 20
    CASE nRounding == ROUND_TO_99
	IF nNew < 1
	  nNew := Round( nNew, 2 )
	ELSE
	  nNew := Int( nNew ) + 0.99
	ENDIF
    OTHERWISE
      nNew := Round( nNew, 2 )
  ENDCASE
RETURN nNew

static function GroupExists( cCode )
 local lFound := .f.
 local nArea := select()
   select 0
   use prodgrp shared
    if ! neterr()
      locate for prodgrp->code == cCode
      lFound := found()
      use
    endif
   select ( nArea )
 return lFound

PROCEDURE UndoPriceUpdate( dChanged )
LOCAL nCount := 0
   USE products NEW EXCLUSIVE
   REPLACE ALL products->price WITH products->oldprice, ;
               products->changed WITH CToD( "" ) ;
           FOR products->changed == dChanged
   COUNT TO nCount FOR products->changed == dChanged
     CLOSE products
	? "Undo done", nCount
RETURN
