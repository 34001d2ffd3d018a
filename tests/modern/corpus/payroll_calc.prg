*******************************************************************
* payroll_calc.prg
*
* Monthly payroll run: gross pay, overtime, deductions, net pay.
* Clipper-era code, still compiled every month. Abbreviated
* keywords are kept on purpose so that diffs stay small.
*******************************************************************

#include "common.ch"

#define PAY_HOURLY   "H"
#define PAY_SALARY   "S"
#define PAY_PIECE    "P"

#define OT_RATE_1    1.25
#define OT_RATE_2    1.50
#define STD_HOURS    160

MEMVAR nPeriod, nYear

PROC PayrollRun( nMonth, nYr )

   LOCAL nCount := 0
   LOCAL nTotal := 0
   PRIVATE nPeriod := nMonth, nYear := nYr

   USE employee NEW SHARED
   USE timesht  NEW SHARED
   SET INDEX TO timesht_e
   USE payslip  NEW EXCLUSIVE

   SELECT employee
   GO TOP
   DO WHIL ! Eof()
      IF employee->active .AND. ! employee->onleave
         nTotal += CalcEmployee()
         nCount++
      ENDI
      SKIP
   ENDD

   CLOSE DATA
   ? "Payroll", Str( nPeriod, 2 ) + "/" + Str( nYear, 4 ), ":", nCount, "employees,", ;
     "total net", Transform( nTotal, "@E 999,999,999.99" )

   RETU

STAT FUNC CalcEmployee()

   LOCAL nGross := 0, nHours := 0, nOver := 0
   LOCAL nTax, nSocial, nPension, nNet

   nHours := HoursWorked( employee->empno )

   DO CASE
   CASE employee->paytype == PAY_HOURLY
      IF nHours > STD_HOURS
         nOver  := nHours - STD_HOURS
         nHours := STD_HOURS
      ENDI
      nGross := nHours * employee->rate + OvertimePay( nOver, employee->rate )
   CASE employee->paytype == PAY_SALARY
      nGross := employee->salary / 12
   CASE employee->paytype == PAY_PIECE
      nGross := PieceWork( employee->empno ) * employee->rate
   OTHE
      ? "Unknown pay type for", employee->empno
      RETU 0
   ENDC

   nSocial  := Round( Min( nGross, 5800 ) * 0.093, 2 )
   nPension := Round( nGross * employee->pensionpc / 100, 2 )
   nTax     := IncomeTax( nGross - nSocial - nPension, employee->taxclass )
   nNet     := nGross - nSocial - nPension - nTax

   SELECT payslip
   APPEND BLANK
   REPL payslip->empno   WITH employee->empno, ;
        payslip->period  WITH nPeriod, ;
        payslip->year    WITH nYear, ;
        payslip->gross   WITH nGross, ;
        payslip->social  WITH nSocial, ;
        payslip->pension WITH nPension, ;
        payslip->tax     WITH nTax, ;
        payslip->net     WITH nNet
   SELECT employee

   RETU nNet

STAT FUNC OvertimePay( nOver, nRate )

   LOCAL nPay := 0

   IF nOver <= 0
      RETU 0
   ENDI

   // first 10 hours at 125%, the rest at 150%
   nPay := Min( nOver, 10 ) * nRate * OT_RATE_1
   IF nOver > 10
      nPay += ( nOver - 10 ) * nRate * OT_RATE_2
   ENDI

   RETU nPay

STAT FUNC HoursWorked( cEmpNo )

   LOCAL nHours := 0

   SELECT timesht
   SEEK cEmpNo + Str( nYear, 4 ) + Str( nPeriod, 2 )
   DO WHIL ! Eof() .AND. timesht->empno == cEmpNo .AND. ;
           timesht->year == nYear .AND. timesht->month == nPeriod
      nHours += timesht->hours
      SKIP
   ENDD
   SELECT employee

   RETU nHours

STAT FUNC PieceWork( cEmpNo )

   LOCAL nPieces := 0

   SELECT timesht
   SEEK cEmpNo + Str( nYear, 4 ) + Str( nPeriod, 2 )
   DO WHIL ! Eof() .AND. timesht->empno == cEmpNo
      IF timesht->year == nYear .AND. timesht->month == nPeriod
         nPieces += timesht->pieces
      ENDI
      SKIP
   ENDD
   SELECT employee

   RETU nPieces

FUNC IncomeTax( nTaxable, nClass )

   LOCAL nTax := 0
   LOCAL aBands := { { 1000,  0.00 }, ;
                     { 2500,  0.20 }, ;
                     { 6000,  0.35 }, ;
                     { 99999999, 0.45 } }
   LOCAL nLower := 0, aBand

   DO CASE
   CASE nClass == 2
      nTaxable -= 250      // married allowance
   CASE nClass == 3
      nTaxable -= 400      // single parent allowance
   ENDC

   FOR EACH aBand IN aBands
      IF nTaxable <= nLower
         EXIT
      ENDI
      nTax  += ( Min( nTaxable, aBand[ 1 ] ) - nLower ) * aBand[ 2 ]
      nLower := aBand[ 1 ]
   NEXT

   RETU Round( Max( nTax, 0 ), 2 )
