IF x
* note
   y
ENDIF
