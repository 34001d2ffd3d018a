// text_templates.prg
// Fixed texts for letters and e-mails: payment reminders, order
// confirmations, the help screen. Placeholders look like {NAME}.

#include "common.ch"

#define REMINDER_FIRST   1
#define REMINDER_SECOND  2
#define REMINDER_FINAL   3

FUNCTION ReminderText( nLevel, hValues )

  LOCAL cText := ""

  SWITCH nLevel
  CASE REMINDER_FIRST
    TEXT INTO cText
Dear {NAME},

Our records show that invoice {INVOICE} of {INVDATE} for {AMOUNT}
is still open. If you have already paid, please ignore this letter.
If not, we would be grateful for payment within the next 10 days.

Kind regards,
Accounts Receivable
    ENDTEXT
    EXIT

  CASE REMINDER_SECOND
    TEXT INTO cText
Dear {NAME},

Despite our reminder of {LASTDATE}, invoice {INVOICE} for {AMOUNT}
is still unpaid. IF payment is not received by {DUEDATE}, we will
have to stop further deliveries to your account.
FOR questions about this invoice please call {PHONE}.

Accounts Receivable
    ENDTEXT
    EXIT

  OTHERWISE
    TEXT INTO cText
FINAL NOTICE

Dear {NAME},

Invoice {INVOICE} for {AMOUNT} is now {DAYS} days overdue.
DO NOT ignore this notice. Unless the full amount is paid by
{DUEDATE} the claim will be passed to our collection agency
WHILE further interest accrues at {RATE}% per year.

Accounts Receivable
    ENDTEXT
  ENDSWITCH

  RETURN FillTemplate( cText, hValues )

FUNCTION FillTemplate( cText, hValues )

  LOCAL cKey

  FOR EACH cKey IN hb_HKeys( hValues )
    cText := StrTran( cText, "{" + Upper( cKey ) + "}", hb_CStr( hValues[ cKey ] ) )
  NEXT

  RETURN cText

PROCEDURE ShowHelp()

  CLS
  TEXT
  BACK OFFICE - KEYS

    F1        this help
    F2        save the current record
    F3        search (type a few letters of the name)
    F5        print the current document
    Esc       leave the screen without saving

  IF the screen looks garbled, press Ctrl+L to redraw it.
  FOR more help ask the supervisor or see the manual, chapter 3.
  ENDTEXT

  WAIT "Press any key..."

  RETURN

FUNCTION OrderConfirmation( oOrder )

  LOCAL cHead := "", cFoot := ""
  LOCAL cBody := ""
  LOCAL aLine

  TEXT INTO cHead
Order confirmation {ORDERNO}
---------------------------------------------
Customer : {CUSTOMER}
Date     : {ORDERDATE}
Delivery : {DELIVERY}

Qty   Item                          Amount
  ENDTEXT

  FOR EACH aLine IN oOrder:aLines
    cBody += Str( aLine[ 1 ], 5 ) + " " + PadR( aLine[ 2 ], 30 ) + ;
             Str( aLine[ 3 ], 10, 2 ) + hb_eol()
  NEXT

  TEXT INTO cFoot
---------------------------------------------
Total                              {TOTAL}

Terms: payment within 30 days; goods remain our property until paid.
  ENDTEXT

  RETURN FillTemplate( cHead, { "ORDERNO"   => oOrder:cNumber, ;
                                "CUSTOMER"  => oOrder:cCustomer, ;
                                "ORDERDATE" => DToC( oOrder:dDate ), ;
                                "DELIVERY"  => DToC( oOrder:dDelivery ) } ) + ;
         cBody + ;
         FillTemplate( cFoot, { "TOTAL" => Str( oOrder:nTotal, 10, 2 ) } )

PROCEDURE PrintBanner( cTitle )

  ? Replicate( "=", 60 )
  ? PadC( cTitle, 60 )
  ? Replicate( "=", 60 )
  TEXT
  This report is confidential. It is meant for internal use only and
  must not be passed on to customers or suppliers.
  ENDTEXT
  ?

  RETURN
