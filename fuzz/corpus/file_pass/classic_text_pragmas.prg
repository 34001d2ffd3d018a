FUNCTION Key()
IF lKey
#pragma __cstream|cKey := %s
-----BEGIN KEY-----
  IF raw
	* tabbed
ENDIF
  #pragma __endtext
#  PRAGMA __Stream|x
DO CASE
  endt
TEXT
  #pragma __endtext
ENDTEXT
#pragma __textx
  FOR i
x := i
  NEXT
#pragma __endtext
ENDIF
RETURN cKey
