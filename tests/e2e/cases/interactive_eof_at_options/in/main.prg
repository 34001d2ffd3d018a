* c
IF a
b
ENDIF
