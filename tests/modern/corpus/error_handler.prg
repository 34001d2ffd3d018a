/*
 * error_handler.prg
 *
 * Application error handler.  Replaces the default one so that
 *  - network and lock errors are retried quietly a few times,
 *  - everything else is written to ERROR.LOG with a call stack,
 *  - the user sees one short message instead of a screen dump.
 */

#include "error.ch"
#include "fileio.ch"

#define NET_RETRIES   5
#define LOG_FILE      "error.log"

STATIC s_nDepth := 0

INIT PROCEDURE InstallErrorHandler()

   ErrorBlock( {| oErr | AppError( oErr ) } )

   RETURN

STATIC FUNCTION AppError( oErr )

   LOCAL cMsg
   LOCAL nChoice

   // errors inside the handler itself: give up at once
   IF ++s_nDepth > 1
      OutErr( "Recursive error: " + hb_CStr( oErr:description ) + hb_eol() )
      ErrorLevel( 99 )
      QUIT
   ENDIF

   DO CASE
   CASE oErr:genCode == EG_ZERODIV
      s_nDepth--
      RETURN 0                           // division by zero gives 0 here

   CASE oErr:genCode == EG_LOCK .OR. ;
        ( oErr:genCode == EG_OPEN .AND. oErr:osCode == 32 )   // sharing violation
      IF oErr:tries < NET_RETRIES
         hb_idleSleep( 0.5 )
         s_nDepth--
         RETURN .T.                      // retry
      ENDIF

   CASE oErr:genCode == EG_PRINT
      nChoice := Alert( "The printer is not ready.", { "Retry", "Cancel" } )
      s_nDepth--
      IF nChoice == 1
         RETURN .T.
      ENDIF
      Break( oErr )
   ENDCASE

   cMsg := ErrorText( oErr )
   WriteErrorLog( cMsg )

   IF oErr:canDefault .AND. oErr:severity < ES_ERROR
      s_nDepth--
      RETURN .F.
   ENDIF

   Alert( "An error occurred and was logged:;" + ;
          Left( hb_CStr( oErr:description ) + " " + hb_CStr( oErr:operation ), 60 ) )

   s_nDepth--
   Break( oErr )

   RETURN NIL

STATIC FUNCTION ErrorText( oErr )

   LOCAL cText := ""
   LOCAL n := 2
   LOCAL xArg

   cText += "Time       : " + hb_TSToStr( hb_DateTime() ) + hb_eol()
   cText += "Error      : " + hb_CStr( oErr:subsystem ) + "/" + hb_ntos( oErr:subCode ) + hb_eol()
   cText += "Description: " + hb_CStr( oErr:description ) + hb_eol()
   cText += "Operation  : " + hb_CStr( oErr:operation ) + hb_eol()
   IF ! Empty( oErr:filename )
      cText += "File       : " + oErr:filename + hb_eol()
   ENDIF
   IF HB_ISARRAY( oErr:args )
      FOR EACH xArg IN oErr:args
         cText += "Arg " + hb_ntos( xArg:__enumIndex() ) + "      : " + ;
                  ValType( xArg ) + " " + hb_CStr( xArg ) + hb_eol()
      NEXT
   ENDIF

   cText += "Call stack :" + hb_eol()
   DO WHILE ! Empty( ProcName( n ) )
      cText += "   " + ProcName( n ) + "(" + hb_ntos( ProcLine( n ) ) + ")" + ;
               iif( Empty( ProcFile( n ) ), "", " in " + ProcFile( n ) ) + hb_eol()
      n++
   ENDDO

   RETURN cText

STATIC PROCEDURE WriteErrorLog( cText )

   LOCAL hLog

   IF hb_FileExists( LOG_FILE )
      hLog := FOpen( LOG_FILE, FO_WRITE + FO_SHARED )
      FSeek( hLog, 0, FS_END )
   ELSE
      hLog := FCreate( LOG_FILE )
   ENDIF

   IF hLog != F_ERROR
      FWrite( hLog, Replicate( "-", 70 ) + hb_eol() + cText )
      FClose( hLog )
   ENDIF

   RETURN

/*
 * Runs bAction and returns its result; on a runtime error returns
 * xDefault instead.  For code that must not stop the batch jobs.
 */
FUNCTION SafeEval( bAction, xDefault, cError )

   LOCAL xResult
   LOCAL oErr

   BEGIN SEQUENCE WITH {| e | Break( e ) }
      xResult := Eval( bAction )
   RECOVER USING oErr
      xResult := xDefault
      cError  := iif( HB_ISOBJECT( oErr ), oErr:description, hb_CStr( oErr ) )
   END SEQUENCE

   RETURN xResult

FUNCTION MakeError( cSubsystem, nCode, cText, cOperation )

   LOCAL oErr := ErrorNew()

   oErr:severity    := ES_ERROR
   oErr:genCode     := EG_ARG
   oErr:subSystem   := cSubsystem
   oErr:subCode     := nCode
   oErr:description := cText
   oErr:operation   := hb_defaultValue( cOperation, ProcName( 1 ) )
   oErr:canRetry    := .F.
   oErr:canDefault  := .F.

   RETURN oErr

PROCEDURE TestErrorHandler()

   LOCAL nResult
   LOCAL cErr := ""

   nResult := SafeEval( {|| 10 / 0 }, -1, @cErr )
   ? "10 / 0 =", nResult

   nResult := SafeEval( {|| "a" + 1 }, -1, @cErr )
   ? "'a' + 1 =", nResult, cErr

#ifdef __PLATFORM__WINDOWS
   IF ! hb_FileExists( "C:\nonexistent\file.dbf" )
#else
   IF ! hb_FileExists( "/nonexistent/file.dbf" )
#endif
      ? "missing file check ok"
   ENDIF

   BEGIN SEQUENCE
      Break( MakeError( "TEST", 1001, "raised on purpose" ) )
   RECOVER USING cErr
      ? "caught:", cErr:description
   END SEQUENCE

   RETURN
