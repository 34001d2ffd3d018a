IF x
? "n"
ENDIF
