// ledger_post.prg
// Posts batches of journal entries to the general ledger.
// A batch is posted completely or not at all: on any error the
// records written so far are rolled back from the undo list.

#include "error.ch"
#include "dbinfo.ch"

#define BATCH_OPEN    "O"
#define BATCH_POSTED  "P"
#define BATCH_FAILED  "F"

#define TOLERANCE     0.005

STATIC s_aUndo := {}

FUNCTION PostBatch( cBatch )

    LOCAL lOk      := .F.
    LOCAL nDebit   := 0
    LOCAL nCredit  := 0
    LOCAL oErr
    LOCAL bOldErr

    s_aUndo := {}

    IF ! OpenLedgerFiles()
        RETURN .F.
    ENDIF

    bOldErr := ErrorBlock( {| e | Break( e ) } )

    BEGIN SEQUENCE

        IF ! journal->( dbSeek( cBatch ) )
            Break( "Batch " + cBatch + " not found" )
        ENDIF

        IF journal->status != BATCH_OPEN
            Break( "Batch " + cBatch + " is not open" )
        ENDIF

        // first pass: check that the batch balances
        DO WHILE ! journal->( Eof() ) .AND. journal->batch == cBatch
            IF journal->amount > 0
                nDebit += journal->amount
            ELSE
                nCredit -= journal->amount
            ENDIF
            journal->( dbSkip() )
        ENDDO

        IF Abs( nDebit - nCredit ) > TOLERANCE
            Break( "Batch out of balance by " + LTrim( Str( nDebit - nCredit, 14, 2 ) ) )
        ENDIF

        // second pass: write the ledger lines
        journal->( dbSeek( cBatch ) )
        DO WHILE ! journal->( Eof() ) .AND. journal->batch == cBatch
            WriteLedgerLine()
            journal->( dbSkip() )
        ENDDO

        MarkBatch( cBatch, BATCH_POSTED )
        lOk := .T.

    RECOVER USING oErr

        RollBack()
        MarkBatch( cBatch, BATCH_FAILED )

        IF HB_ISOBJECT( oErr )
            LogError( cBatch, oErr:description + " (" + oErr:operation + ")" )
        ELSE
            LogError( cBatch, hb_CStr( oErr ) )
        ENDIF

    ALWAYS

        ErrorBlock( bOldErr )
        CloseLedgerFiles()

    END SEQUENCE

    RETURN lOk

STATIC PROCEDURE WriteLedgerLine()

    ledger->( dbAppend() )
    AAdd( s_aUndo, ledger->( RecNo() ) )

    ledger->account := journal->account
    ledger->postdate := journal->entrydate
    ledger->amount  := journal->amount
    ledger->text    := journal->text
    ledger->batch   := journal->batch
    ledger->userid  := hb_UserName()

    IF accounts->( dbSeek( journal->account ) )
        accounts->balance += journal->amount
    ELSE
        Break( "Unknown account " + journal->account )
    ENDIF

    RETURN

STATIC PROCEDURE RollBack()

    LOCAL nRec

    FOR EACH nRec IN s_aUndo DESCEND
        ledger->( dbGoto( nRec ) )
        IF accounts->( dbSeek( ledger->account ) )
            accounts->balance -= ledger->amount
        ENDIF
        ledger->( dbDelete() )
    NEXT

    s_aUndo := {}

    RETURN

STATIC PROCEDURE MarkBatch( cBatch, cStatus )

    BEGIN SEQUENCE
        IF journal->( dbSeek( cBatch ) )
            DO WHILE ! journal->( Eof() ) .AND. journal->batch == cBatch
                journal->status := cStatus
                journal->( dbSkip() )
            ENDDO
        ENDIF
    RECOVER
        // nothing sensible to do here, the log entry says enough
    ENDSEQUENCE

    RETURN

STATIC FUNCTION OpenLedgerFiles()

    LOCAL lOk := .T.

    BEGIN SEQUENCE WITH {| e | Break( e ) }
        USE journal NEW EXCLUSIVE
        SET INDEX TO journal_b
        USE ledger NEW EXCLUSIVE
        USE accounts NEW EXCLUSIVE
        SET INDEX TO accounts_c
    RECOVER
        Alert( "Ledger files are in use by another station" )
        dbCloseAll()
        lOk := .F.
    END SEQUENCE

    RETURN lOk

STATIC PROCEDURE CloseLedgerFiles()

    IF Select( "journal" ) > 0
        journal->( dbCommit() )
        journal->( dbCloseArea() )
    ENDIF
    IF Select( "ledger" ) > 0
        ledger->( dbCommit() )
        ledger->( dbCloseArea() )
    ENDIF
    IF Select( "accounts" ) > 0
        accounts->( dbCloseArea() )
    ENDIF

    RETURN

STATIC PROCEDURE LogError( cBatch, cText )

    LOCAL cLine := DToS( Date() ) + " " + Time() + " batch " + cBatch + ": " + cText

    hb_MemoWrit( "ledger.err", hb_MemoRead( "ledger.err" ) + cLine + hb_eol() )

    RETURN
