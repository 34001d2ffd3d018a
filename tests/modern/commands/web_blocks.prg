// A page of a web framework whose TEMPLATE and BLOCKS commands are defined at
// run time: they are given as --verbatim-commands=TEMPLATE,BLOCKS.
FUNCTION Api_Customers( oReq )
LOCAL aRows := GetCustomers( oReq:Get( "city" ) )
IF Len( aRows ) == 0
  BLOCKS
  <p>No customer; if you expected one, check the filter.</p>
  ENDTEXT
  RETURN NIL
ENDIF
TEMPLATE PARAMS aRows
<ul>
<?prg LOCAL c := "", r
      FOR EACH r IN aRows
        c += "<li>" + r[ 1 ] + "</li>"
      NEXT
      RETURN c ?>
</ul>
ENDTEXT
RETURN NIL
