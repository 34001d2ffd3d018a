/*
 * email_queue.prg
 *
 * Outgoing mail queue.  Modules call MailQueue() which only writes a
 * row to MAILQ.DBF; the background job MailQueueRun() sends them via
 * SMTP and retries failed ones with an increasing delay.
 */

#include "hbclass.ch"
#include "hbcompat.ch"

#define Q_WAITING  "W"
#define Q_SENT     "S"
#define Q_FAILED   "F"

#define MAX_ATTEMPTS  5

CLASS TMailMessage

   VAR cTo         INIT ""
   VAR cCc         INIT ""
   VAR cSubject    INIT ""
   VAR cBody       INIT ""
   VAR aAttach     INIT {}
   VAR lHtml       INIT .F.

   METHOD New( cTo, cSubject, cBody )
   METHOD Attach( cFile )   INLINE AAdd( ::aAttach, cFile ), Self
   METHOD IsValid()

ENDCLASS

METHOD New( cTo, cSubject, cBody ) CLASS TMailMessage

   ::cTo      := hb_defaultValue( cTo, "" )
   ::cSubject := hb_defaultValue( cSubject, "" )
   ::cBody    := hb_defaultValue( cBody, "" )

   RETURN Self

METHOD IsValid() CLASS TMailMessage
   RETURN "@" $ ::cTo .AND. ! Empty( ::cSubject )


FUNCTION MailQueue( oMsg )

   IF ! oMsg:IsValid()
      RETURN .F.
   ENDIF

   USE mailq NEW SHARED
   mailq->( dbAppend() )
   WITH OBJECT oMsg
      mailq->mailto   := :cTo
      mailq->mailcc   := :cCc
      mailq->subject  := :cSubject
      mailq->body     := :cBody
      mailq->attach   := hb_jsonEncode( :aAttach )
      mailq->html     := :lHtml
   ENDWITH
   mailq->status   := Q_WAITING
   mailq->created  := hb_DateTime()
   mailq->nexttry  := hb_DateTime()
   mailq->( dbCommit() )
   mailq->( dbCloseArea() )

   RETURN .T.

PROCEDURE MailQueueRun()

   LOCAL hCfg := MailConfig()
   LOCAL nSent := 0, nFailed := 0
   LOCAL cError

   USE mailq NEW SHARED
   SET ORDER TO TAG status

   mailq->( dbSeek( Q_WAITING ) )
   DO WHILE ! mailq->( Eof() ) .AND. mailq->status == Q_WAITING

      IF mailq->nexttry > hb_DateTime()
         mailq->( dbSkip() )
         LOOP
      ENDIF

      IF ! mailq->( dbRLock() )
         mailq->( dbSkip() )
         LOOP                      // another job instance has it
      ENDIF

      cError := ""
      TRY
         IF SendOne( hCfg )
            mailq->status := Q_SENT
            mailq->sent   := hb_DateTime()
            nSent++
         ELSE
            cError := "server refused the message"
         ENDIF
      CATCH oErr
         cError := oErr:description
      ENDTRY

      IF ! Empty( cError )
         mailq->attempts++
         mailq->lasterror := Left( cError, 80 )
         IF mailq->attempts >= MAX_ATTEMPTS
            mailq->status := Q_FAILED
            nFailed++
         ELSE
            // 5, 20, 45, 80 minutes
            mailq->nexttry := hb_DateTime() + ( 5 * mailq->attempts ^ 2 ) / 1440
         ENDIF
      ENDIF

      mailq->( dbRUnlock() )
      mailq->( dbSeek( Q_WAITING ) )     // status changed, the order moved
   ENDDO

   mailq->( dbCloseArea() )

   IF nSent + nFailed > 0
      OutStd( hb_TSToStr( hb_DateTime() ) + " mail: " + hb_ntos( nSent ) + " sent, " + ;
              hb_ntos( nFailed ) + " given up" + hb_eol() )
   ENDIF

   RETURN

STATIC FUNCTION SendOne( hCfg )

   LOCAL aAttach := {}

   hb_jsonDecode( mailq->attach, @aAttach )

   RETURN hb_SendMail( hCfg[ "server" ], hCfg[ "port" ], hCfg[ "from" ], ;
                       { AllTrim( mailq->mailto ) }, ;
                       iif( Empty( mailq->mailcc ), NIL, { AllTrim( mailq->mailcc ) } ), ;
                       NIL, ;
                       mailq->body, ;
                       AllTrim( mailq->subject ), ;
                       aAttach, ;
                       hCfg[ "user" ], hCfg[ "password" ], ;
                       NIL, NIL, NIL, NIL, NIL, ;
                       hCfg[ "tls" ] )

STATIC FUNCTION MailConfig()

   LOCAL hCfg := { "server"   => "localhost", ;
                   "port"     => 25, ;
                   "from"     => "backoffice@localhost", ;
                   "user"     => "", ;
                   "password" => "", ;
                   "tls"      => .F. }
   LOCAL cKey

   IF IniLoad( "mail.ini" )
      FOR EACH cKey IN hb_HKeys( hCfg )
         SWITCH ValType( hCfg[ cKey ] )
         CASE "N"
            hCfg[ cKey ] := IniGetN( "SMTP", cKey, hCfg[ cKey ] )
            EXIT
         CASE "L"
            hCfg[ cKey ] := IniGetL( "SMTP", cKey, hCfg[ cKey ] )
            EXIT
         OTHERWISE
            hCfg[ cKey ] := IniGet( "SMTP", cKey, hCfg[ cKey ] )
         ENDSWITCH
      NEXT
   ENDIF

   RETURN hCfg

PROCEDURE MailRetryFailed()

   USE mailq NEW EXCLUSIVE
   REPLACE ALL mailq->status   WITH Q_WAITING, ;
               mailq->attempts WITH 0, ;
               mailq->nexttry  WITH hb_DateTime() ;
           FOR mailq->status == Q_FAILED
   USE

   RETURN
