IF x
? "m"
ENDIF
