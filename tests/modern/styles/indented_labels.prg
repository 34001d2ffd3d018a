// indented_labels.prg: labels one level inside DO CASE, four spaces a level
FUNCTION Grade( nScore )

    LOCAL cGrade

    DO CASE
        CASE nScore >= 90
            cGrade := "A"
        CASE nScore >= 80
            cGrade := "B"
    CASE nScore >= 70
        cGrade := "C"
        OTHERWISE
            cGrade := "F"
    ENDCASE

    RETURN cGrade

STATIC FUNCTION Band( nScore )

    SWITCH Int( nScore / 10 )
        CASE 10
        CASE 9
            RETURN "top"
        OTHERWISE
            IF nScore < 0
                RETURN "invalid"
            ENDIF
    ENDSWITCH

    RETURN "rest"
