// Keeps a table in step with an SQL server; the class writes its conditions
// on its own members with no blank after IF, ELSEIF and WHILE.
#include "hbclass.ch"

#define SYSTEMID_POSTGR  2

CREATE CLASS SqlSync
   VAR oSql
   VAR cTable INIT "customers"
   VAR nRetries INIT 0
   METHOD Push( aRows )
   METHOD Quoted( cText )
ENDCLASS

METHOD Push( aRows ) CLASS SqlSync
   LOCAL aRow, n := 0
   WHILE::nRetries < 3
      FOR EACH aRow IN aRows
         IF::oSql:nSystemID == SYSTEMID_POSTGR
            ::oSql:Exec( "INSERT INTO " + ::cTable + " VALUES ( E'" + aRow[ 1 ] + "' )" )
         ELSEIF::oSql:lReadOnly
            EXIT
         ELSE
            ::oSql:Exec( "INSERT INTO " + ::cTable + " VALUES ( '" + aRow[ 1 ] + "' )" )
         ENDIF
         IF++ n = Len( aRows )
            ::oSql:Commit()
         ENDIF
      NEXT
      IF::oSql:lOk
         EXIT
      ENDIF
      ::nRetries++
   ENDDO
   RETURN::nRetries < 3

METHOD Quoted( cText ) CLASS SqlSync
   IF::oSql:nSystemID == SYSTEMID_POSTGR
      RETURN "E'" + cText + "'"
   ENDIF
   RETURN "'" + cText + "'"
