IF x
? "x"
ENDIF
