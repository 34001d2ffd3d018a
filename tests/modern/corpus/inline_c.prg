// Small helpers written in C inside the program, with HB_INLINE: the C code
// keeps its own layout, and the program around it is indented.
#include "hbapi.ch"

FUNCTION Checksum( cData )
LOCAL nSum
IF Empty( cData )
RETURN 0
ENDIF
nSum := HB_INLINE( cData ) {
   const char * s = hb_parc( 1 );   /* the text, { not closed here */
   HB_SIZE n = hb_parclen( 1 ), i;
   unsigned int sum = 0;
   for( i = 0; i < n; i++ )
   {
      if( s[ i ] == '}' || s[ i ] == '"' )   // braces in characters
         continue;
      sum = ( sum << 1 ) ^ ( unsigned char ) s[ i ];
   }
   hb_retni( ( int ) sum );
}
RETURN nSum

FUNCTION Quote( cText )
   LOCAL cOut
   cOut := HB_INLINE( cText ) {
  const char * s = hb_parc( 1 );
  hb_retc( *s == '{' ? "}\"{" : s );
  }
   IF cOut == cText
      cOut := '"' + cText + '"'
   ENDIF
   RETURN cOut

FUNCTION Twice( n )
  RETURN HB_INLINE( n ) { hb_retni( hb_parni( 1 ) * 2 ); }

PROCEDURE Main()
   ? Checksum( "abc" ), Quote( "x" ), Twice( 21 )
   RETURN
