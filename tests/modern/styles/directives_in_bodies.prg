// directives_in_bodies.prg: preprocessor lines inside bodies, left as written
#include "fileio.ch"

FUNCTION OpenLog( cName )

   LOCAL nHandle

#ifdef __PLATFORM__WINDOWS
   cName := StrTran( cName, "/", "\" )
#endif
   IF File( cName )
      #ifdef DEBUG_LOG
         OutErr( "appending to " + cName )
      #endif
      nHandle := FOpen( cName, FO_READWRITE )
   ELSE
     #define NEW_LOG_MODE FC_NORMAL
      nHandle := FCreate( cName, NEW_LOG_MODE )
   ENDIF

      RETURN nHandle
