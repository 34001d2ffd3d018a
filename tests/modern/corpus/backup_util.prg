/*
 * backup_util.prg
 *
 * Data backup to a zip file, with rotation of old backups.
 * The INIT procedure records the start time; the EXIT procedure
 * writes a one-line summary to backup.log even if the program is
 * ended with QUIT or by an error.
 */

#include "directry.ch"
#include "fileio.ch"

#define KEEP_BACKUPS   10
#define BACKUP_MASK    "bo_backup_*.zip"

STATIC s_nStart    := 0
STATIC s_nFiles    := 0
STATIC s_cArchive  := ""
STATIC s_lFinished := .F.

INIT PROCEDURE BackupInit()

    s_nStart := hb_MilliSeconds()
    SET DATE ANSI
    SET CENTURY ON

    RETURN

EXIT PROCEDURE BackupExit()

    LOCAL cLine

    cLine := DToS( Date() ) + " " + Time() + " " + ;
             iif( s_lFinished, "OK    ", "FAILED" ) + " " + ;
             hb_ntos( s_nFiles ) + " files, " + ;
             hb_ntos( Int( ( hb_MilliSeconds() - s_nStart ) / 1000 ) ) + "s " + ;
             s_cArchive

    hb_MemoWrit( "backup.log", hb_MemoRead( "backup.log" ) + cLine + hb_eol() )

    RETURN

PROCEDURE BackupData( cTarget )

    LOCAL aFiles
    LOCAL cStamp

    IF Empty( cTarget )
        cTarget := "backup"
    ENDIF
    IF ! hb_DirExists( cTarget )
        IF hb_DirBuild( cTarget ) == .F.
            Alert( "Cannot create the folder " + cTarget )
            RETURN
        ENDIF
    ENDIF

    cStamp     := DToS( Date() ) + "_" + StrTran( Time(), ":", "" )
    s_cArchive := cTarget + hb_ps() + StrTran( BACKUP_MASK, "*", cStamp )

    aFiles := CollectFiles( { "*.dbf", "*.dbt", "*.fpt", "*.cdx", "*.ini" } )
    IF Empty( aFiles )
        Alert( "Nothing to back up" )
        RETURN
    ENDIF

    dbCloseAll()

    IF hb_ZipFile( s_cArchive, aFiles, 9, {| cFile, nPos | ShowProgress( cFile, nPos, Len( aFiles ) ) } )
        s_nFiles    := Len( aFiles )
        s_lFinished := .T.
        RotateBackups( cTarget )
    ELSE
        Alert( "Zip failed, no backup made" )
    ENDIF

    RETURN

STATIC FUNCTION CollectFiles( aMasks )

    LOCAL aResult := {}
    LOCAL cMask, aEntry

    FOR EACH cMask IN aMasks
        FOR EACH aEntry IN Directory( cMask )
            IF aEntry[ F_SIZE ] > 0
                AAdd( aResult, aEntry[ F_NAME ] )
            ENDIF
        NEXT
    NEXT

    RETURN aResult

STATIC PROCEDURE ShowProgress( cFile, nPos, nTotal )

    @ 12, 10 SAY PadR( cFile, 40 )
    @ 13, 10 SAY Replicate( Chr( 219 ), Int( 40 * nPos / nTotal ) )

    RETURN

STATIC PROCEDURE RotateBackups( cTarget )

    LOCAL aOld := Directory( cTarget + hb_ps() + BACKUP_MASK )
    LOCAL n

    IF Len( aOld ) <= KEEP_BACKUPS
        RETURN
    ENDIF

    // names carry the date, so sorting by name sorts by age
    ASort( aOld,,, {| a, b | a[ F_NAME ] < b[ F_NAME ] } )

    FOR n := 1 TO Len( aOld ) - KEEP_BACKUPS
        IF FErase( cTarget + hb_ps() + aOld[ n ][ F_NAME ] ) == F_ERROR
            OutErr( "Could not remove old backup " + aOld[ n ][ F_NAME ] + hb_eol() )
        ENDIF
    NEXT

    RETURN

FUNCTION RestoreBackup( cArchive )

    LOCAL aFiles, cFile

    IF ! hb_FileExists( cArchive )
        Alert( "Backup file not found" )
        RETURN .F.
    ENDIF

    IF Alert( "Restoring overwrites ALL current data files.", ;
              { "Restore", "Cancel" } ) != 1
        RETURN .F.
    ENDIF

    dbCloseAll()

    aFiles := hb_GetFilesInZip( cArchive )
    FOR EACH cFile IN aFiles
        IF hb_FileExists( cFile )
            FRename( cFile, cFile + ".old" )
        ENDIF
    NEXT

    IF ! hb_UnzipFile( cArchive )
        // put the old files back
        FOR EACH cFile IN aFiles
            IF hb_FileExists( cFile + ".old" )
                FErase( cFile )
                FRename( cFile + ".old", cFile )
            ENDIF
        NEXT
        Alert( "Restore failed, the previous files were put back" )
        RETURN .F.
    ENDIF

    AEval( aFiles, {| c | FErase( c + ".old" ) } )

    RETURN .T.
