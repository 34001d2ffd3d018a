* nightly_batch.prg
* Nightly jobs started by the scheduler at 02:00:
*   reindex, backup, mail queue, exchange rates, statistics.
* Each step can be switched off in batch.ini, section [JOBS].

#include "common.ch"

#define STEP_NAME   1
#define STEP_BLOCK  2
#define STEP_KEY    3

#xcommand LOGSTEP <cText> => BatchLog( ProcName() + ": " + <cText> )

STATIC s_cLogFile := "nightly.log"
STATIC s_nFailed := 0

PROCEDURE Main( cOnly )
LOCAL aSteps, aStep
LOCAL nStart := Seconds()
LOCAL oErr
SET DATE ANSI
SET CENTURY ON
SET DELETED ON
IniLoad( "batch.ini" )
aSteps := { { "Reindex",        {|| ReindexAll( .T. ) },            "REINDEX" }, ;
            { "Backup",         {|| BackupData( "backup" ) },       "BACKUP"  }, ;
            { "Mail queue",     {|| MailQueueRun() },               "MAIL"    }, ;
            { "Exchange rates", {|| FetchRates() },                 "RATES"   }, ;
            { "Region stats",   {|| RebuildRegionStats() },         "STATS"   }, ;
            { "Temp cleanup",   {|| CleanTempFiles( 3 ) },          "CLEANUP" } }
BatchLog( "=== nightly batch started" )
FOR EACH aStep IN aSteps
IF cOnly != NIL .AND. !( Upper( cOnly ) == aStep[ STEP_KEY ] )
LOOP
ENDIF
IF ! IniGetL( "JOBS", aStep[ STEP_KEY ], .T. )
BatchLog( aStep[ STEP_NAME ] + " skipped (disabled)" )
LOOP
ENDIF
BatchLog( aStep[ STEP_NAME ] + " ..." )
BEGIN SEQUENCE WITH {| e | Break( e ) }
Eval( aStep[ STEP_BLOCK ] )
BatchLog( aStep[ STEP_NAME ] + " done" )
RECOVER USING oErr
s_nFailed++
BatchLog( aStep[ STEP_NAME ] + " FAILED: " + iif( HB_ISOBJECT( oErr ), oErr:description, hb_CStr( oErr ) ) )
dbCloseAll()
END SEQUENCE
NEXT
BatchLog( "=== finished in " + hb_ntos( Int( Seconds() - nStart ) ) + "s, " + hb_ntos( s_nFailed ) + " failed" )
IF s_nFailed > 0
DO NotifyAdmin WITH s_nFailed, s_cLogFile
ENDIF
ErrorLevel( iif( s_nFailed > 0, 1, 0 ) )
RETURN

PROCEDURE BatchLog( cText )
LOCAL cLine := DToS( Date() ) + " " + Time() + " " + cText
OutStd( cLine + hb_eol() )
hb_MemoWrit( s_cLogFile, hb_MemoRead( s_cLogFile ) + cLine + hb_eol() )
RETURN

STATIC PROCEDURE FetchRates()
LOCAL cUrl := IniGet( "RATES", "url", "" )
LOCAL cText, nStatus := 0
IF Empty( cUrl )
LOGSTEP "no rates url configured"
RETURN
ENDIF
cText := HttpGet( cUrl, NIL, @nStatus )
DO CASE
CASE nStatus != 200
LOGSTEP "download failed with status " + hb_ntos( nStatus )
CASE Len( cText ) < 50
LOGSTEP "download too short, file kept"
OTHERWISE
hb_MemoWrit( "rates.txt", cText )
LOGSTEP "rates updated"
ENDCASE
RETURN

PROCEDURE NotifyAdmin( nFailed, cLog )
LOCAL oMsg
LOCAL cAdmin := IniGet( "MAIL", "admin", "" )
IF Empty( cAdmin )
RETURN
ENDIF
oMsg := TMailMessage():New( cAdmin, ;
                            "Nightly batch: " + hb_ntos( nFailed ) + " step(s) failed", ;
                            "See the attached log; the other steps ran normally." )
oMsg:Attach( cLog )
MailQueue( oMsg )
MailQueueRun()
RETURN

PROCEDURE RotateLog()
LOCAL n
IF hb_FSize( s_cLogFile ) < 1024 * 1024
RETURN
ENDIF
FOR n := 8 TO 1 STEP -1
IF hb_FileExists( s_cLogFile + "." + hb_ntos( n ) )
FRename( s_cLogFile + "." + hb_ntos( n ), s_cLogFile + "." + hb_ntos( n + 1 ) )
ENDIF
NEXT
FRename( s_cLogFile, s_cLogFile + ".1" )
RETURN
