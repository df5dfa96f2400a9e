" Vim syntax file for pincomp printer descriptions.
" Written by pincomp_syntax from the language's tables: do not edit.
if exists("b:current_syntax")
  finish
endif
syntax case ignore
" Later matches win where several start at one place: a declaration's
" name over a word of the same spelling, a text declaration over both.
syntax match pincompOperand "\<\(RES_X\|RES_Y\|WIDTH\|HEIGHT\|ONE_LF\|BLANK\|MAX_LF\|PIXELS\|LINE_FEED\|FORM_FEED\|POS_X\|CHECKSUM\|VALUE\|FILE_SIZE\|VMU\|POS_Y\)\>"
syntax match pincompType "\<\(DOT\|BITMAP\|DOT_HORZ\)\>"
syntax match pincompKeyword "\<\(OFF\|SLOW\|DOUBLE_STRIKE\|NO\|MSP\|PCX\|TOP\|BOTTOM\|LEFT\|RIGHT\)\>"
syntax match pincompNumber "\<\(0x\x\+\|\d\+\)\>"
syntax match pincompDimension "[-+]\=\(\d\+\.\=\d*\|\.\d\+\)\(px\|mm\|cm\|in\|pt\|pc\|bp\|dd\|cc\|sp\)\>"
syntax match pincompReference "\%([^ \t=]\)\@<!\%(\%(D[1-9]\|LH\|HL\|L\|H\)\%(\*\d\+\)\=[-+]\d*\)\%([^ \t]\)\@!"
syntax match pincompRepetition "\%([^ \t=]\)\@<!\%(REP0*\%(25[0-6]\|2[0-4][0-9]\|1[0-9][0-9]\|[1-9][0-9]\=\)\)\%([^ \t]\)\@!"
syntax match pincompControl "\%([^ \t=]\)\@<!\%(NUL\|SOH\|STX\|ETX\|EOT\|ENQ\|ACK\|BEL\|BS\|TAB\|HT\|LF\|VT\|FF\|CR\|SO\|SI\|DLE\|DC1\|DC2\|DC3\|DC4\|NAK\|SYN\|ETB\|CAN\|EM\|SUB\|ESC\|FS\|GS\|RS\|US\|DEL\)\%([^ \t]\)\@!"
syntax match pincompOutput "\%([^ \t=]\)\@<!\%(BYTE\|WORD_LH\|WORD_HL\|LONG_LH\|LONG_HL\|DEC[1-9]\)\%([^ \t]\)\@!"
syntax match pincompContinuation "\%([^ \t=]\)\@<!\%(\\$\)\%([^ \t]\)\@!"
syntax match pincompControl "\^."
syntax match pincompQuoted "'."
syntax region pincompString start=+"+ end=+"+ oneline
syntax match pincompDeclaration "^[ \t]*\zs\(COMMENT\|TYPE\|ENV_NAME\|LOG_NAME\|FONT_PATH\|VF_PATH\|PAGE_WIDTH\|PAGE_HEIGHT\|FORM_LENGTH\|RESOLUTION\|COLUMNS\|ONE_LINE_FEED\|BLANK_WIDTH\|METHOD\|MAX_WIDTH\|PINS\|MAX_LF\|VMU\|FF_METHOD\|S_OPTION\|INIT1\|INIT2\|EXIT\|GRAPH_MODE\|GRAPH_END\|LINE_FEED\|FORM_FEED\|POS_X\|POS_Y\|DOUBLE_SIDED_LONG\|DOUBLE_SIDED_SHORT\|ALIGN_WIDTH\|BITS\|FIRST_BYTE\|COMPRESS\|EXTENSION\|HEADER\|TRAILER\|ROW_BEGIN\|ROW_END\|CHECKSUM\)\ze="
" The value of a text declaration holds no item: only its name is coloured.
syntax match pincompText "^[ \t]*\(COMMENT\|ENV_NAME\|LOG_NAME\|FONT_PATH\|VF_PATH\|EXTENSION\)=.*$" contains=pincompDeclaration
syntax match pincompComment "^[ \t]*[*%].*$"

highlight default link pincompComment Comment
highlight default link pincompDeclaration Keyword
highlight default link pincompControl Constant
highlight default link pincompOutput Statement
highlight default link pincompRepetition Repeat
highlight default link pincompReference Identifier
highlight default link pincompOperand Identifier
highlight default link pincompContinuation Special
highlight default link pincompType Type
highlight default link pincompKeyword Constant
highlight default link pincompNumber Number
highlight default link pincompDimension Number
highlight default link pincompQuoted Character
highlight default link pincompString String

let b:current_syntax = "pincomp"
