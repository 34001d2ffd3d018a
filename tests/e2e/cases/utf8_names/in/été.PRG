IF x
? "e"
ENDIF
