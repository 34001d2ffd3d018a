/*
 * threads_worker.prg
 *
 * Background job runner for the server build.  Jobs are code blocks
 * put on a queue; N worker threads take them off and run them.
 * Without thread support (single-threaded build) jobs run at once,
 * in the caller, so the rest of the program does not need to care.
 */

#include "hbthread.ch"
#include "hbclass.ch"

#define DEFAULT_WORKERS  4
#define JOB_STOP         NIL

#if defined( __HBMT__ ) || defined( HB_MT_VM )
   #define HAVE_THREADS
#endif

STATIC s_aThreads := {}
STATIC s_pQueue   := NIL
STATIC s_pMutex   := NIL
STATIC s_nDone    := 0

PROCEDURE JobsStart( nWorkers )

    LOCAL n

    hb_default( @nWorkers, DEFAULT_WORKERS )

#ifdef HAVE_THREADS
    IF ! hb_mtvm()
        OutErr( "VM is not multi-threaded, running jobs inline" + hb_eol() )
        RETURN
    ENDIF

    s_pQueue := hb_mutexCreate()
    s_pMutex := hb_mutexCreate()

    FOR n := 1 TO nWorkers
        AAdd( s_aThreads, hb_threadStart( HB_THREAD_INHERIT_PUBLIC, @Worker(), n ) )
    NEXT
#else
    HB_SYMBOL_UNUSED( n )
#endif

    RETURN

PROCEDURE JobsSubmit( bJob )

#ifdef HAVE_THREADS
    IF s_pQueue != NIL
        hb_mutexNotify( s_pQueue, bJob )
        RETURN
    ENDIF
#endif

    RunJob( bJob, 0 )

    RETURN

PROCEDURE JobsStop()

    LOCAL pThread

#ifdef HAVE_THREADS
    IF s_pQueue == NIL
        RETURN
    ENDIF

    // one stop marker per worker, then wait for all of them
    FOR EACH pThread IN s_aThreads
        hb_mutexNotify( s_pQueue, JOB_STOP )
    NEXT
    FOR EACH pThread IN s_aThreads
        hb_threadJoin( pThread )
    NEXT
    s_aThreads := {}
    s_pQueue   := NIL
#else
    HB_SYMBOL_UNUSED( pThread )
#endif

    RETURN

FUNCTION JobsDone()

    LOCAL nDone

#ifdef HAVE_THREADS
    IF s_pMutex != NIL
        hb_mutexLock( s_pMutex )
        nDone := s_nDone
        hb_mutexUnlock( s_pMutex )
    ELSE
        nDone := s_nDone
    ENDIF
#else
    nDone := s_nDone
#endif

    RETURN nDone

#ifdef HAVE_THREADS

STATIC PROCEDURE Worker( nId )

    LOCAL bJob

    // each thread needs its own work areas and settings
    SET DATE ANSI
    SET CENTURY ON
    SET DELETED ON

    DO WHILE .T.
        IF ! hb_mutexSubscribe( s_pQueue, 5, @bJob )
            LOOP                      // timeout, just wait again
        ENDIF
        IF bJob == JOB_STOP
            EXIT
        ENDIF
        RunJob( bJob, nId )
    ENDDO

    dbCloseAll()

    RETURN

#endif

STATIC PROCEDURE RunJob( bJob, nId )

    LOCAL oErr

    BEGIN SEQUENCE WITH {| e | Break( e ) }
        Eval( bJob, nId )
    RECOVER USING oErr
        OutErr( "job failed in worker " + hb_ntos( nId ) + ": " + ;
                iif( HB_ISOBJECT( oErr ), oErr:description, hb_CStr( oErr ) ) + hb_eol() )
    END SEQUENCE

#ifdef HAVE_THREADS
    IF s_pMutex != NIL
        hb_mutexLock( s_pMutex )
        s_nDone++
        hb_mutexUnlock( s_pMutex )
    ELSE
#else
    IF .T.
#endif
        s_nDone++
    ENDIF

    RETURN

/* Example: rebuild customer statistics, one job per sales region */
PROCEDURE RebuildRegionStats()

    LOCAL aRegions := { "NORTH", "SOUTH", "EAST", "WEST", "EXPORT" }
    LOCAL cRegion

    JobsStart( Len( aRegions ) )

    FOR EACH cRegion IN aRegions
        JobsSubmit( hb_macroBlock( 'RegionStats( "' + cRegion + '" )' ) )
    NEXT

    JobsStop()
    ? "Jobs done:", JobsDone()

    RETURN

FUNCTION RegionStats( cRegion )

    LOCAL nCount := 0, nSum := 0

    USE customer NEW SHARED ALIAS ( "CUST_" + cRegion )
    dbEval( {|| nCount++, nSum += FIELD->turnover }, {|| FIELD->region == cRegion } )
    dbCloseArea()

    hb_MemoWrit( "stats_" + Lower( cRegion ) + ".txt", ;
                 cRegion + ";" + hb_ntos( nCount ) + ";" + hb_ntos( nSum ) + hb_eol() )

    RETURN nCount
