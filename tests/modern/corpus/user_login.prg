/*
 * user_login.prg
 *
 * User accounts and rights.  Rights are stored as a string of
 * single-letter flags per module, e.g. "INV=RWP;CUS=RW;STK=R".
 * Passwords are stored as salted SHA-256 hashes.
 */

#include "inkey.ch"
#include "setcurs.ch"

#define MAX_TRIES      3
#define LOCK_MINUTES  15

MEMVAR GetList
MEMVAR m_cUser, m_cRights

FUNCTION CheckUser( cUser, cPass )

    LOCAL nLevel := 0
    LOCAL cHash

    cUser := Upper( AllTrim( cUser ) )

    USE users NEW SHARED
    SET ORDER TO TAG userid

    IF users->( dbSeek( PadR( cUser, 10 ) ) )
        IF users->lockeduntil > hb_DateTime()
            Alert( "Account locked until " + hb_TSToStr( users->lockeduntil ) )
        ELSE
            cHash := hb_SHA256( AllTrim( users->salt ) + AllTrim( cPass ) )
            IF cHash == AllTrim( users->pwhash )
                nLevel := users->level
                RecordLogin( .T. )
            ELSE
                RecordLogin( .F. )
            ENDIF
        ENDIF
    ENDIF

    users->( dbCloseArea() )

    RETURN nLevel

STATIC PROCEDURE RecordLogin( lOk )

    IF ! users->( dbRLock() )
        RETURN
    ENDIF

    IF lOk
        users->lastlogin := hb_DateTime()
        users->failures  := 0
    ELSE
        users->failures++
        IF users->failures >= MAX_TRIES
            users->lockeduntil := hb_DateTime() + LOCK_MINUTES / ( 24 * 60 )
            users->failures    := 0
        ENDIF
    ENDIF

    users->( dbRUnlock() )

    RETURN

FUNCTION HasRight( cModule, cRight )

    LOCAL cEntry, aParts

    IF Type( "m_cRights" ) != "C"
        RETURN .F.
    ENDIF

    FOR EACH cEntry IN hb_ATokens( m_cRights, ";" )
        aParts := hb_ATokens( cEntry, "=" )
        IF Len( aParts ) == 2 .AND. aParts[ 1 ] == Upper( cModule )
            RETURN Upper( cRight ) $ aParts[ 2 ]
        ENDIF
    NEXT

    RETURN .F.

PROCEDURE ChangePassword()

    LOCAL cOld  := Space( 20 )
    LOCAL cNew1 := Space( 20 )
    LOCAL cNew2 := Space( 20 )
    LOCAL cScreen := SaveScreen( 8, 15, 15, 65 )

    @ 8, 15 CLEAR TO 15, 65
    @ 8, 15 TO 15, 65 DOUBLE
    @ 9, 17 SAY "Change password for " + m_cUser

    @ 11, 17 SAY "Old password    :" GET cOld  PICTURE "@S20" COLOR "N/N,W/N"
    @ 12, 17 SAY "New password    :" GET cNew1 PICTURE "@S20" COLOR "N/N,W/N" ;
             VALID Len( AllTrim( cNew1 ) ) >= 8 .OR. ;
                   ( Alert( "At least 8 characters, please" ) == 0 )
    @ 13, 17 SAY "Repeat password :" GET cNew2 PICTURE "@S20" COLOR "N/N,W/N" ;
             VALID cNew2 == cNew1 .OR. ( Alert( "The two entries differ" ) == 0 )
    SetCursor( SC_NORMAL )
    READ
    SetCursor( SC_NONE )

    RestScreen( 8, 15, 15, 65, cScreen )

    IF LastKey() == K_ESC
        RETURN
    ENDIF

    IF CheckUser( m_cUser, cOld ) == 0
        Alert( "Old password is wrong" )
    ELSE
        SetPassword( m_cUser, AllTrim( cNew1 ) )
        Alert( "Password changed" )
    ENDIF

    RETURN

PROCEDURE SetPassword( cUser, cPass )

    LOCAL cSalt := hb_StrToHex( hb_randStr( 8 ) )

    USE users NEW SHARED
    SET ORDER TO TAG userid
    IF dbSeek( PadR( Upper( cUser ), 10 ) ) .AND. dbRLock()
        REPLACE users->salt   WITH cSalt, ;
                users->pwhash WITH hb_SHA256( cSalt + cPass ), ;
                users->pwdate WITH Date()
        dbRUnlock()
    ENDIF
    USE

    RETURN

/*
 * Runs a user-defined menu action stored in MENUS.DBF.  The ACTION
 * field holds a function name, the ARGS field an argument list; both
 * are macro-expanded. Only admins can edit MENUS.DBF.
 */
FUNCTION RunMenuAction( cMenuId )

    LOCAL cAction, cArgs, cModule
    LOCAL xResult := NIL

    USE menus NEW SHARED READONLY
    LOCATE FOR menus->id == cMenuId
    IF Found()
        cAction := AllTrim( menus->action )
        cArgs   := AllTrim( menus->args )
        cModule := AllTrim( menus->module )
    ENDIF
    USE

    IF Empty( cAction )
        RETURN NIL
    ENDIF

    IF ! HasRight( cModule, "X" )
        Alert( "No permission for " + cAction )
        RETURN NIL
    ENDIF

    IF Empty( cArgs )
        xResult := &cAction.()
    ELSE
        xResult := &( cAction + "(" + cArgs + ")" )
    ENDIF

    RETURN xResult

PROCEDURE ShowUserField( cField )

    LOCAL cVar := "users->" + cField

    USE users NEW SHARED READONLY
    GO TOP
    DO WHILE ! Eof()
        ? users->userid, &cVar
        SKIP
    ENDDO
    USE

    RETURN
