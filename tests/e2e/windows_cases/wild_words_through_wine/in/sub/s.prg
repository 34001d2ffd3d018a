IF x
? "s"
ENDIF
