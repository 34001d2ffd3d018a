IF x
? "ab"
ENDIF
