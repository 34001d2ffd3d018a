IF x
? "top"
ENDIF
