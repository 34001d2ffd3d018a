// crc_native.prg
// Checksums for the file transfer to the branch offices.
// CRC-32 (IEEE) and Adler-32 in C for speed; a slow PRG version of
// CRC-32 is kept for the self test.

#define CRC_POLY  0xEDB88320

STATIC s_aTable := NIL

FUNCTION FileCrc32( cFile )

	LOCAL hFile, cBuf, nRead
	LOCAL nCrc := 0

	hFile := FOpen( cFile, 0 )
	IF hFile == -1
		RETURN -1
	ENDIF

	cBuf := Space( 65536 )
	DO WHILE ( nRead := FRead( hFile, @cBuf, Len( cBuf ) ) ) > 0
		nCrc := CRC32_UPDATE( nCrc, Left( cBuf, nRead ) )
	ENDDO
	FClose( hFile )

	RETURN nCrc

FUNCTION SelfTestCrc()

	LOCAL aCases := { { "", 0 }, ;
	                  { "a", 0xE8B7BE43 }, ;
	                  { "abc", 0x352441C2 }, ;
	                  { "123456789", 0xCBF43926 } }
	LOCAL aCase, lOk := .T.

	FOR EACH aCase IN aCases
		IF CRC32_UPDATE( 0, aCase[ 1 ] ) != aCase[ 2 ] .OR. PrgCrc32( aCase[ 1 ] ) != aCase[ 2 ]
			? "CRC mismatch for '" + aCase[ 1 ] + "'"
			lOk := .F.
		ENDIF
	NEXT

	IF ADLER32( "Wikipedia" ) != 0x11E60398
		? "Adler-32 mismatch"
		lOk := .F.
	ENDIF

	RETURN lOk

STATIC FUNCTION PrgCrc32( cData )

	LOCAL nCrc := 0xFFFFFFFF
	LOCAL n, nByte

	IF s_aTable == NIL
		BuildTable()
	ENDIF

	FOR n := 1 TO Len( cData )
		nByte := hb_bitXor( hb_bitAnd( nCrc, 0xFF ), Asc( SubStr( cData, n, 1 ) ) )
		nCrc  := hb_bitXor( hb_bitShift( nCrc, -8 ), s_aTable[ nByte + 1 ] )
	NEXT

	RETURN hb_bitXor( nCrc, 0xFFFFFFFF )

STATIC PROCEDURE BuildTable()

	LOCAL n, k, nC

	s_aTable := Array( 256 )
	FOR n := 0 TO 255
		nC := n
		FOR k := 1 TO 8
			IF hb_bitAnd( nC, 1 ) == 1
				nC := hb_bitXor( CRC_POLY, hb_bitShift( nC, -1 ) )
			ELSE
				nC := hb_bitShift( nC, -1 )
			ENDIF
		NEXT
		s_aTable[ n + 1 ] := nC
	NEXT

	RETURN

#pragma BEGINDUMP

#include <stddef.h>
#include <stdint.h>

#include "hbapi.h"

static uint32_t s_table[ 256 ];
static int s_init = 0;

static void crc_init( void ) {
	uint32_t i, k, c;
	for( i = 0; i < 256; i++ ) {
		c = i;
		for( k = 0; k < 8; k++ )
			c = ( c & 1 ) ? 0xEDB88320u ^ ( c >> 1 ) : c >> 1;
		s_table[ i ] = c;
	}
	s_init = 1;
}

/* CRC32_UPDATE( nCrc, cData ) -> nCrc */
HB_FUNC( CRC32_UPDATE ) {
	uint32_t crc = ( uint32_t ) hb_parnl( 1 ) ^ 0xFFFFFFFFu;
	const unsigned char * p = ( const unsigned char * ) hb_parc( 2 );
	HB_SIZE n = hb_parclen( 2 );

	if( ! s_init )
		crc_init();

	while( n-- ) {
		crc = s_table[ ( crc ^ *p++ ) & 0xFF ] ^ ( crc >> 8 );
	}
	hb_retnint( crc ^ 0xFFFFFFFFu );
}

/* ADLER32( cData ) -> nSum */
HB_FUNC( ADLER32 ) {
	const unsigned char * p = ( const unsigned char * ) hb_parc( 1 );
	HB_SIZE n = hb_parclen( 1 );
	uint32_t a = 1, b = 0;

	while( n > 0 ) {
		HB_SIZE chunk = n > 5552 ? 5552 : n;
		n -= chunk;
		while( chunk-- ) {
			a += *p++;
			b += a;
		}
		a %= 65521;
		b %= 65521;
	}
	hb_retnint( ( b << 16 ) | a );
}

#pragma ENDDUMP
