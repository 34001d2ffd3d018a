IF x
? "b"
ENDIF
