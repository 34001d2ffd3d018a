IF x
? "Y"
ENDIF
