* header
NOTE about it
  note lower
NOTE: kept
&& kept too
IF a
   **
  TEXT
* inside
  IF not counted
NOTE inside
   ENDTEXT
 *ENDIF
ENDIF
