// kept_blanks.prg: blank lines at the level, as some editors leave them
FUNCTION Lines( cFile )
    
    LOCAL aLines := {}
    LOCAL cLine
    
    FOR EACH cLine IN hb_ATokens( MemoRead( cFile ), hb_eol() )
        
        IF ! Empty( cLine )
            AAdd( aLines, cLine )
          ENDIF
    NEXT
    
    RETURN aLines

FUNCTION Count( cFile )
    
    RETURN Len( Lines( cFile ) )
