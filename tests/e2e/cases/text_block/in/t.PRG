IF a
text
  IF raw
* kept
endt
  * comment
 note x
  NOTE: y
&& z
ENDIF
