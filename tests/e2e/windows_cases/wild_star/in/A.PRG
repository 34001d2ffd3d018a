IF x
? "A"
ENDIF
