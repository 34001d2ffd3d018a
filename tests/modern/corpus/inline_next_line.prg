// System queries written in C with HB_INLINE, the C code's opening brace on
// the line after the call, as the second compiler's manual writes it, with or
// without a semicolon behind the call; the C keeps its own layout.
#include "hbapi.ch"

FUNCTION FreeMemory( nKind )
   LOCAL nMb

   #ifdef __PLATFORM__WINDOWS
      nMb := HB_INLINE( nKind )
      {
         MEMORYSTATUS mst;
         long n = hb_parnl( 1 );

         mst.dwLength = sizeof( MEMORYSTATUS );
         GlobalMemoryStatus( &mst );
         switch( n )
         {
            case 1:  hb_retnl( mst.dwTotalPhys / ( 1024 * 1024 ) ); break;
            default: hb_retnl( mst.dwAvailPhys / ( 1024 * 1024 ) );
         }
      }
   #else
      nMb := 0
   #endif

   RETURN nMb

PROCEDURE SplitFields( aFields, cLine )
  IF Empty( cLine )
    RETURN
  ENDIF
  HB_INLINE( aFields, cLine ) ;
  {  /* one field a comma, { and } in comments are not counted */
     PHB_ITEM pArray = hb_param( 1, HB_IT_ARRAY );
     const char * s = hb_parc( 2 );
     HB_SIZE i, n = hb_parclen( 2 ), start = 0, index = 1;
     for( i = 0; i <= n; i++ )
     {
        if( i == n || s[ i ] == ',' )
        {
           hb_arraySize( pArray, index );
           hb_arraySetCL( pArray, index++, s + start, i - start );
           start = i + 1;
        }
     }
  }
  RETURN

FUNCTION Yield()
   DO WHILE .T.
      HB_INLINE()
      {
        sched_yield();
      }
      EXIT
   ENDDO
RETURN NIL
