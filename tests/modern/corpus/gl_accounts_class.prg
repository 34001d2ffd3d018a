/*
 * gl_accounts_class.prg
 *
 * Chart of accounts as a tree of TAccount objects, loaded from
 * ACCOUNTS.DBF.  Parent accounts sum up the balances of their
 * children; only leaf accounts can be posted to.
 *
 *   1000  Assets
 *     1200  Receivables
 *       1210  Trade debtors
 *       1220  Other receivables
 *   2000  Liabilities
 *   ...
 */

#include "hbclass.ch"

#define ACC_ASSET      "A"
#define ACC_LIABILITY  "L"
#define ACC_EQUITY     "E"
#define ACC_INCOME     "I"
#define ACC_EXPENSE    "X"

CLASS TAccount

    DATA cNumber    INIT ""
    DATA cName      INIT ""
    DATA cType      INIT ACC_ASSET
    DATA nOwn       INIT 0           // balance posted directly
    DATA oParent    INIT NIL
    DATA aChildren  INIT {}

    METHOD New( cNumber, cName, cType )
    METHOD AddChild( oChild )
    METHOD Balance()
    METHOD IsLeaf()        INLINE Empty( ::aChildren )
    METHOD Level()
    METHOD Path()
    METHOD Find( cNumber )
    METHOD Walk( bAction )

END CLASS

METHOD New( cNumber, cName, cType ) CLASS TAccount

    ::cNumber   := AllTrim( cNumber )
    ::cName     := AllTrim( cName )
    ::cType     := hb_defaultValue( cType, ACC_ASSET )
    ::aChildren := {}

    RETURN Self

METHOD AddChild( oChild ) CLASS TAccount

    oChild:oParent := Self
    AAdd( ::aChildren, oChild )

    RETURN oChild

METHOD Balance() CLASS TAccount

    LOCAL nSum := ::nOwn
    LOCAL oChild

    FOR EACH oChild IN ::aChildren
        nSum += oChild:Balance()
    NEXT

    RETURN nSum

METHOD Level() CLASS TAccount

    LOCAL nLevel := 0
    LOCAL oAcc := ::oParent

    DO WHILE oAcc != NIL
        nLevel++
        oAcc := oAcc:oParent
    ENDDO

    RETURN nLevel

METHOD Path() CLASS TAccount

    IF ::oParent == NIL .OR. Empty( ::oParent:cNumber )
        RETURN ::cName
    ENDIF

    RETURN ::oParent:Path() + " / " + ::cName

METHOD Find( cNumber ) CLASS TAccount

    LOCAL oChild, oFound

    IF ::cNumber == cNumber
        RETURN Self
    ENDIF

    FOR EACH oChild IN ::aChildren
        // account numbers are hierarchical: skip branches that cannot match
        IF ! Left( cNumber, 1 ) == Left( oChild:cNumber, 1 )
            LOOP
        ENDIF
        IF ( oFound := oChild:Find( cNumber ) ) != NIL
            RETURN oFound
        ENDIF
    NEXT

    RETURN NIL

METHOD Walk( bAction ) CLASS TAccount

    LOCAL oChild

    Eval( bAction, Self )
    FOR EACH oChild IN ::aChildren
        oChild:Walk( bAction )
    NEXT

    RETURN Self


FUNCTION LoadChart()

    LOCAL oRoot := TAccount():New( "", "Chart of accounts" )
    LOCAL hByNo := { => }
    LOCAL oAcc, oParent

    USE accounts NEW SHARED READONLY
    SET ORDER TO TAG number
    GO TOP

    DO WHILE ! Eof()
        oAcc := TAccount():New( accounts->number, accounts->name, accounts->type )
        WITH OBJECT oAcc
            :nOwn := accounts->balance
            IF Empty( accounts->parent ) .OR. ! hb_HHasKey( hByNo, AllTrim( accounts->parent ) )
                oRoot:AddChild( oAcc )
            ELSE
                oParent := hByNo[ AllTrim( accounts->parent ) ]
                oParent:AddChild( oAcc )
            ENDIF
            hByNo[ :cNumber ] := oAcc
        END WITH
        SKIP
    ENDDO

    USE

    RETURN oRoot

PROCEDURE PrintChart( oRoot )

    LOCAL nAssets := 0, nLiab := 0

    oRoot:Walk( {| o | iif( o:Level() > 0, ;
                            QOut( Space( ( o:Level() - 1 ) * 2 ) + PadR( o:cNumber, 8 ) + ;
                                  PadR( o:cName, 36 - ( o:Level() - 1 ) * 2 ) + ;
                                  Transform( o:Balance(), "@E 999,999,999.99" ) ), ;
                            NIL ) } )

    oRoot:Walk( {| o | iif( o:IsLeaf() .AND. o:cType == ACC_ASSET, nAssets += o:nOwn, ;
                       iif( o:IsLeaf() .AND. o:cType $ ACC_LIABILITY + ACC_EQUITY, nLiab += o:nOwn, NIL ) ) } )

    ?
    ? "Assets              ", Transform( nAssets, "@E 999,999,999.99" )
    ? "Liabilities + equity", Transform( nLiab, "@E 999,999,999.99" )
    IF Round( nAssets + nLiab, 2 ) != 0
        ? "*** balance sheet does not balance, difference", nAssets + nLiab
    ENDIF

    RETURN

FUNCTION AccountTypeName( cType )

    LOCAL cName := ""

    DO CASE
    CASE cType == ACC_ASSET     ; cName := "Asset"
    CASE cType == ACC_LIABILITY ; cName := "Liability"
    CASE cType == ACC_EQUITY    ; cName := "Equity"
    CASE cType == ACC_INCOME    ; cName := "Income"
    CASE cType == ACC_EXPENSE   ; cName := "Expense"
    ENDCASE

    RETURN cName