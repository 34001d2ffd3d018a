/*
 * http_client.prg
 *
 * Minimal HTTP helper for the web shop bridge: GET and POST with JSON
 * bodies, retries on timeouts, and a request log for support.
 *
 * Built with libcurl when USE_CURL is defined, otherwise with the
 * TIP classes that come with the compiler.
 */

#include "hbclass.ch"
#include "hbcompat.ch"

#if defined( USE_CURL )
   #include "hbcurl.ch"
#else
   #include "tip.ch"
#endif

#define HTTP_TIMEOUT    15000
#define HTTP_RETRIES    3

STATIC s_lLog := .F.

PROCEDURE HttpLogging( lOn )
    s_lLog := lOn
    RETURN

FUNCTION HttpGet( cUrl, hHeaders, nStatus )
    RETURN HttpRequest( "GET", cUrl, NIL, hHeaders, @nStatus )

FUNCTION HttpPostJson( cUrl, xData, nStatus )

    LOCAL hHeaders := { "Content-Type" => "application/json; charset=utf-8", ;
                        "Accept"       => "application/json" }

    RETURN HttpRequest( "POST", cUrl, hb_jsonEncode( xData ), hHeaders, @nStatus )

STATIC FUNCTION HttpRequest( cMethod, cUrl, cBody, hHeaders, nStatus )

    LOCAL cResult := ""
    LOCAL nTry
    LOCAL nStart

    nStatus := 0

    FOR nTry := 1 TO HTTP_RETRIES

        nStart := hb_MilliSeconds()

        TRY
#if defined( USE_CURL )
            cResult := CurlRequest( cMethod, cUrl, cBody, hHeaders, @nStatus )
#else
            cResult := TipRequest( cMethod, cUrl, cBody, hHeaders, @nStatus )
#endif
        CATCH oErr
            nStatus := -1
            cResult := ""
            LogRequest( cMethod, cUrl, "error: " + oErr:description )
        FINALLY
            LogRequest( cMethod, cUrl, hb_ntos( nStatus ) + " in " + ;
                        hb_ntos( hb_MilliSeconds() - nStart ) + " ms" )
        END TRY

        // retry only on network errors and 5xx answers
        IF nStatus > 0 .AND. nStatus < 500
            EXIT
        ENDIF

        hb_idleSleep( nTry * 0.5 )
    NEXT

    RETURN cResult

#if defined( USE_CURL )

STATIC FUNCTION CurlRequest( cMethod, cUrl, cBody, hHeaders, nStatus )

    LOCAL hCurl := curl_easy_init()
    LOCAL aHead := {}
    LOCAL cKey, cResult := ""

    IF Empty( hCurl )
        Throw( ErrorNew( "HTTP", 0, 1, "curl_easy_init", "cannot create a curl handle" ) )
    ENDIF

    IF hHeaders != NIL
        FOR EACH cKey IN hb_HKeys( hHeaders )
            AAdd( aHead, cKey + ": " + hHeaders[ cKey ] )
        NEXT
    ENDIF

    curl_easy_setopt( hCurl, HB_CURLOPT_URL, cUrl )
    curl_easy_setopt( hCurl, HB_CURLOPT_TIMEOUT_MS, HTTP_TIMEOUT )
    curl_easy_setopt( hCurl, HB_CURLOPT_HTTPHEADER, aHead )
    curl_easy_setopt( hCurl, HB_CURLOPT_DL_BUFF_SETUP )
    IF cMethod == "POST"
        curl_easy_setopt( hCurl, HB_CURLOPT_POSTFIELDS, cBody )
    ENDIF

    IF curl_easy_perform( hCurl ) == HB_CURLE_OK
        nStatus := curl_easy_getinfo( hCurl, HB_CURLINFO_RESPONSE_CODE )
        cResult := curl_easy_dl_buff_get( hCurl )
    ELSE
        nStatus := -1
    ENDIF

    curl_easy_cleanup( hCurl )

    RETURN cResult

#else

STATIC FUNCTION TipRequest( cMethod, cUrl, cBody, hHeaders, nStatus )

    LOCAL oHttp := TIPClientHTTP():New( TUrl():New( cUrl ) )
    LOCAL cKey, cResult := ""

    WITH OBJECT oHttp
        :nConnTimeout := HTTP_TIMEOUT
        IF hHeaders != NIL
            FOR EACH cKey IN hb_HKeys( hHeaders )
                :hFields[ cKey ] := hHeaders[ cKey ]
            NEXT
        ENDIF

        IF ! :Open()
            nStatus := -1
        ELSE
            IF cMethod == "POST"
                :Post( cBody )
            ELSE
                :Get()
            ENDIF
            nStatus := :nReplyCode
            cResult := :ReadAll()
            :Close()
        ENDIF
    END WITH

    RETURN cResult

#endif

STATIC PROCEDURE LogRequest( cMethod, cUrl, cInfo )

    LOCAL nAt

    IF ! s_lLog
        RETURN
    ENDIF

    // never write api keys into the log
    IF ( nAt := At( "apikey=", cUrl ) ) > 0
        cUrl := Left( cUrl, nAt + 6 ) + "***"
    ENDIF

    hb_MemoWrit( "http.log", hb_MemoRead( "http.log" ) + ;
                 hb_TSToStr( hb_DateTime() ) + " " + cMethod + " " + cUrl + " " + cInfo + hb_eol() )

    RETURN
