IF x
? "in"
ENDIF
