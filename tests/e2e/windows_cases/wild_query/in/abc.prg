IF x
? "abc"
ENDIF
