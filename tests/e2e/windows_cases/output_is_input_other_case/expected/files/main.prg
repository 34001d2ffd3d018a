IF x
? "main"
ENDIF
