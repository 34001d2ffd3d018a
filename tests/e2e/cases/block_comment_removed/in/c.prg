/* Invoice printing
 * line one
 * line two
 */
* plain comment
IF x
   * inside
   y = 1 /* note */
   ** closes */
ENDIF
