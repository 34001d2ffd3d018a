#include "x.ch"
#xcommand HTML => #pragma __text|x
#command UNLESS <c> DO <s> => ;
 IF !(<c>) ; <s> ; END
NAMESPACE A
FUNCTION f
MENU m
BEGIN PAGE
IF a THEN b()
UNLESS a DO b()
  END PAGE
 ENDMENU
HTML
  IF
#pragma __endtext
TEMPLATE
 x
ENDTEXT
BLOCKS
  y
ENDBLOCKS
#if 0
 IF
#else
x := HB_INLINE( a ) {
 if( a ) { '}'; "}" /* } */ }
  }
#endif
#pragma __cstream|c
 DO
END NAMESPACE
