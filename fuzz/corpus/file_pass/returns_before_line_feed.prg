x

IF a
y
ENDIF
