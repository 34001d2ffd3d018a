// file_sync.prg
// One-way folder sync used to push price lists and label layouts to
// the branch PCs.  Copies new and changed files, optionally deletes
// files that no longer exist at the source.
//
// Usage: filesync <source> <target> [--delete] [--dry-run]

#include "directry.ch"
#include "fileio.ch"

#define COPY_BUFFER  ( 256 * 1024 )

STATIC s_lDryRun := .F.
STATIC s_nCopied := 0
STATIC s_nDeleted := 0
STATIC s_nErrors := 0

PROCEDURE Main( ... )

  LOCAL aArgs := hb_AParams()
  LOCAL cSource, cTarget
  LOCAL lDelete := .F.
  LOCAL cArg

  FOR EACH cArg IN aArgs
    DO CASE
    CASE cArg == "--delete"
      lDelete := .T.
    CASE cArg == "--dry-run"
      s_lDryRun := .T.
    CASE Left( cArg, 2 ) == "--"
      OutErr( "unknown option " + cArg + hb_eol() )
      ErrorLevel( 1 )
      RETURN
    CASE cSource == NIL
      cSource := cArg
    OTHERWISE
      cTarget := cArg
    ENDCASE
  NEXT

  IF Empty( cSource ) .OR. Empty( cTarget )
    OutStd( "usage: filesync <source> <target> [--delete] [--dry-run]" + hb_eol() )
    ErrorLevel( 1 )
    RETURN
  ENDIF

  cSource := hb_DirSepAdd( cSource )
  cTarget := hb_DirSepAdd( cTarget )

  SyncFolder( cSource, cTarget, lDelete )

  OutStd( hb_ntos( s_nCopied ) + " copied, " + hb_ntos( s_nDeleted ) + " deleted, " + ;
          hb_ntos( s_nErrors ) + " errors" + iif( s_lDryRun, " (dry run)", "" ) + hb_eol() )
  ErrorLevel( iif( s_nErrors > 0, 2, 0 ) )

  RETURN

STATIC PROCEDURE SyncFolder( cSource, cTarget, lDelete )

  LOCAL aSrc, aDst, aFile
  LOCAL hSeen := { => }
  LOCAL cName

  IF ! hb_DirExists( cTarget ) .AND. ! s_lDryRun
    hb_DirBuild( cTarget )
  ENDIF

  aSrc := Directory( cSource + hb_osFileMask(), "D" )

  FOR EACH aFile IN aSrc
    cName := aFile[ F_NAME ]
    IF cName == "." .OR. cName == ".."
      LOOP
    ENDIF
#ifdef __PLATFORM__UNIX
    IF Left( cName, 1 ) == "."
      LOOP                  // hidden files stay where they are
    ENDIF
#endif
    hSeen[ NameKey( cName ) ] := .T.

    IF "D" $ aFile[ F_ATTR ]
      SyncFolder( cSource + cName + hb_ps(), cTarget + cName + hb_ps(), lDelete )
    ELSEIF NeedsCopy( cSource + cName, cTarget + cName, aFile )
      CopyOne( cSource + cName, cTarget + cName )
    ENDIF
  NEXT

  IF lDelete
    aDst := Directory( cTarget + hb_osFileMask() )
    FOR EACH aFile IN aDst
      IF ! hb_HHasKey( hSeen, NameKey( aFile[ F_NAME ] ) )
        IF ! s_lDryRun .AND. FErase( cTarget + aFile[ F_NAME ] ) == F_ERROR
          s_nErrors++
        ELSE
          OutStd( "delete " + cTarget + aFile[ F_NAME ] + hb_eol() )
          s_nDeleted++
        ENDIF
      ENDIF
    NEXT
  ENDIF

  RETURN

STATIC FUNCTION NameKey( cName )
#ifdef __PLATFORM__WINDOWS
  RETURN Lower( cName )             // file names are case-insensitive there
#else
  RETURN cName
#endif

STATIC FUNCTION NeedsCopy( cFrom, cTo, aSrcInfo )

  LOCAL tSrc, tDst

  IF ! hb_FileExists( cTo )
    RETURN .T.
  ENDIF

  IF hb_FSize( cTo ) != aSrcInfo[ F_SIZE ]
    RETURN .T.
  ENDIF

  hb_FGetDateTime( cFrom, @tSrc )
  hb_FGetDateTime( cTo, @tDst )

  // FAT file systems keep times in 2 second steps
  RETURN tSrc - tDst > 2 / 86400

STATIC PROCEDURE CopyOne( cFrom, cTo )

  LOCAL hIn, hOut, cBuf, nRead
  LOCAL tStamp

  OutStd( "copy   " + cFrom + " -> " + cTo + hb_eol() )
  IF s_lDryRun
    s_nCopied++
    RETURN
  ENDIF

  hIn := FOpen( cFrom, FO_READ + FO_SHARED )
  IF hIn == F_ERROR
    s_nErrors++
    RETURN
  ENDIF
  hOut := FCreate( cTo + ".part" )
  IF hOut == F_ERROR
    FClose( hIn )
    s_nErrors++
    RETURN
  ENDIF

  cBuf := Space( COPY_BUFFER )
  DO WHILE ( nRead := FRead( hIn, @cBuf, COPY_BUFFER ) ) > 0
    IF FWrite( hOut, cBuf, nRead ) != nRead
      s_nErrors++
      EXIT
    ENDIF
  ENDDO
  FClose( hIn )
  FClose( hOut )

  // rename only complete copies into place
  FErase( cTo )
  IF FRename( cTo + ".part", cTo ) == F_ERROR
    s_nErrors++
  ELSE
    hb_FGetDateTime( cFrom, @tStamp )
    hb_FSetDateTime( cTo, tStamp )
#ifdef __PLATFORM__UNIX
    hb_FSetAttr( cTo, HB_FA_RUSR + HB_FA_WUSR + HB_FA_RGRP + HB_FA_ROTH )
#endif
    s_nCopied++
  ENDIF

  RETURN
