// Pages of a small web application: templates written as the framework's own
// commands, defined here with #xcommand rules, and a one-line IF ... THEN.
#include "hbclass.ch"

#xcommand TEMPLATE [ PARAMS [<v1>] [,<vn>] ] => ;
            #pragma __cstream | AP_RPuts( InlinePRG( %s, <v1> ) )
#xcommand ENDTEMPLATE => #pragma __endtext
#xtranslate HTML INTO <v> => #pragma __stream|%s||<v> :=
#command IF <cond> THEN <stmt> => IF <cond> ; <stmt> ; END

STATIC s_cTitle := "Orders"

FUNCTION OrderPage( aOrders )
  LOCAL oOrder, cRows := ""
  IF Empty( aOrders ) THEN aOrders := {}
  FOR EACH oOrder IN aOrders
     IF oOrder:lOpen
cRows += OrderRow( oOrder )
     ENDIF
  NEXT
  TEMPLATE PARAMS cRows
<html>
  <head><title><?prg RETURN s_cTitle ?></title></head>
  <body>
    <table>
      <?prg RETURN cRows ?>
    </table>
    <p>If you did not order this, write to us; if not, ignore it.</p>
  </body>
</html>
  ENDTEMPLATE
RETURN NIL

STATIC FUNCTION OrderRow( oOrder )
    LOCAL cRow
    HTML INTO cRow
    <tr>
      <td>{{ number }}</td>
      <td>{{ customer }}</td>
    </tr>
#pragma __endtext
    cRow := StrTran( cRow, "{{ number }}", hb_ntos( oOrder:nNumber ) )
    cRow := StrTran( cRow, "{{ customer }}", oOrder:cCustomer )
    IF oOrder:nTotal > 1000 THEN cRow := StrTran( cRow, "<tr>", "<tr class='big'>" )
    RETURN cRow

FUNCTION LicencePage()
   LOCAL cText
   #pragma __text|cText += %s + hb_eol()|cText := ""
   This program is free software; you can redistribute it and/or modify
   it under the terms of the licence below.
      ; if not, see the licence file that came with it.
   #pragma __endtext
RETURN cText
