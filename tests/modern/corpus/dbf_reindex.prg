// dbf_reindex.prg
// Rebuilds all index files listed in INDEXES.DBF.
// Run with the network users logged out; the program checks for
// exclusive access to every table before it starts.

#include "dbinfo.ch"
#include "directry.ch"

#define IDX_TABLE  1
#define IDX_TAG    2
#define IDX_KEY    3
#define IDX_FOR    4
#define IDX_UNIQUE 5

STATIC s_lVerbose := .T.

PROCEDURE ReindexAll( lQuiet )
LOCAL aList, aIdx, cTable
LOCAL nDone := 0, nFailed := 0
LOCAL nStart := Seconds()
IF lQuiet != NIL ; s_lVerbose := ! lQuiet ; ENDIF
aList := LoadIndexList()
IF Empty( aList )
Alert( "INDEXES.DBF is empty or missing" )
RETURN
ENDIF
dbCloseAll()
IF ! CheckExclusive( aList )
RETURN
ENDIF
cTable := ""
FOR EACH aIdx IN aList
IF !( aIdx[ IDX_TABLE ] == cTable )
dbCloseAll()
cTable := aIdx[ IDX_TABLE ]
USE ( cTable ) NEW EXCLUSIVE VIA "DBFCDX"
IF NetErr()
nFailed++
LOOP
ENDIF
// remove the old compound index so the tags are rebuilt from scratch
ordListClear()
FErase( cTable + ".cdx" )
ENDIF
IF s_lVerbose ; ? "Indexing", cTable, aIdx[ IDX_TAG ] ; ENDIF
IF BuildTag( aIdx )
nDone++
ELSE
nFailed++
ENDIF
NEXT
dbCloseAll()
? hb_ntos( nDone ) + " tags built, " + hb_ntos( nFailed ) + " failed in " + ;
  hb_ntos( Int( Seconds() - nStart ) ) + " seconds"
RETURN

STATIC FUNCTION LoadIndexList()
LOCAL aList := {}
IF ! hb_FileExists( "indexes.dbf" )
RETURN aList
ENDIF
USE indexes NEW SHARED READONLY
DO WHILE ! Eof()
IF Deleted() .OR. indexes->disabled
SKIP
LOOP
ENDIF
AAdd( aList, { Lower( AllTrim( indexes->table ) ), ;
               AllTrim( indexes->tag ), ;
               AllTrim( indexes->keyexpr ), ;
               AllTrim( indexes->forexpr ), ;
               indexes->unique } )
SKIP
ENDDO
USE
ASort( aList,,, {| a, b | a[ IDX_TABLE ] + a[ IDX_TAG ] < b[ IDX_TABLE ] + b[ IDX_TAG ] } )
RETURN aList

STATIC FUNCTION CheckExclusive( aList )
LOCAL aIdx, cLast := ""
LOCAL lOk := .T.
FOR EACH aIdx IN aList
IF aIdx[ IDX_TABLE ] == cLast
LOOP
ENDIF
cLast := aIdx[ IDX_TABLE ]
USE ( cLast ) NEW EXCLUSIVE VIA "DBFCDX"
IF NetErr()
Alert( "Table " + cLast + " is in use by another user" )
lOk := .F.
EXIT
ENDIF
USE
NEXT
RETURN lOk

STATIC FUNCTION BuildTag( aIdx )
LOCAL bKey, bFor := NIL
LOCAL cFor := aIdx[ IDX_FOR ]
LOCAL lOk := .T.
BEGIN SEQUENCE WITH {| e | Break( e ) }
bKey := &( "{||" + aIdx[ IDX_KEY ] + "}" )
IF ! Empty( cFor )
bFor := &( "{||" + cFor + "}" )
ENDIF
ordCondSet( iif( Empty( cFor ), NIL, cFor ), bFor,,,,, RecNo(),,,, )
ordCreate( aIdx[ IDX_TABLE ], aIdx[ IDX_TAG ], aIdx[ IDX_KEY ], bKey, aIdx[ IDX_UNIQUE ] )
RECOVER
? "  bad key expression:", aIdx[ IDX_KEY ]
lOk := .F.
END SEQUENCE
RETURN lOk

PROCEDURE PackAll()
LOCAL aFile
FOR EACH aFile IN Directory( "*.dbf" )
IF Lower( aFile[ F_NAME ] ) == "indexes.dbf"
LOOP
ENDIF
USE ( aFile[ F_NAME ] ) NEW EXCLUSIVE
IF ! NetErr()
IF s_lVerbose ; ? "Packing", aFile[ F_NAME ] ; ENDIF
PACK
USE
ENDIF
NEXT
ReindexAll( .T. )
RETURN
