IF x
  y
ENDIF
