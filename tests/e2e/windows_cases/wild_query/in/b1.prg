IF x
? "b1"
ENDIF
