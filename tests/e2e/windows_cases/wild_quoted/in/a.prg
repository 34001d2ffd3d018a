IF x
? "a"
ENDIF
