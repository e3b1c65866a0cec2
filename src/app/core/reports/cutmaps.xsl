<?xml version="1.0" encoding="UTF-8"?>
<!-- The cut maps of the order: per material its figures, then every pattern
     drawn to scale with the parts it yields. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:key name="object" match="/Serialized/ReferencedValues/*" use="concat(../@class, ' ', @uid)"/>

  <xsl:variable name="values" select="/Serialized/NamedValues"/>
  <xsl:variable name="linearScale" select="number($values/linear-unit-scale)"/>
  <xsl:variable name="linearPattern">
    <xsl:call-template name="decimals">
      <xsl:with-param name="precision" select="$values/linear-unit-precision"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="lengthPattern">
    <xsl:call-template name="decimals">
      <xsl:with-param name="precision" select="$values/length-unit-precision"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="areaPattern">
    <xsl:call-template name="decimals">
      <xsl:with-param name="precision" select="$values/area-unit-precision"/>
    </xsl:call-template>
  </xsl:variable>

  <xsl:template name="decimals">
    <xsl:param name="precision"/>
    <xsl:choose>
      <xsl:when test="$precision &gt; 0">
        <xsl:value-of select="concat('0.', substring('000000', 1, $precision))"/>
      </xsl:when>
      <xsl:otherwise>0</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="size">
    <xsl:param name="of"/>
    <xsl:value-of select="format-number($of/width * $linearScale, $linearPattern)"/>
    <xsl:text> x </xsl:text>
    <xsl:value-of select="format-number($of/height * $linearScale, $linearPattern)"/>
    <xsl:text> </xsl:text>
    <xsl:value-of select="$values/linear-unit-name"/>
  </xsl:template>

  <xsl:template name="area">
    <xsl:param name="squareMetres"/>
    <xsl:value-of select="format-number($squareMetres * $values/area-unit-scale, $areaPattern)"/>
    <xsl:text> </xsl:text>
    <xsl:value-of select="$values/area-unit-name"/>
  </xsl:template>

  <xsl:template name="percent">
    <xsl:param name="share"/>
    <xsl:value-of select="format-number($share * 100, '0.0')"/>
    <xsl:text> %</xsl:text>
  </xsl:template>

  <xsl:template match="/">
    <HTML>
      <HEAD><TITLE>Карты раскроя</TITLE></HEAD>
      <BODY>
        <!-- The blocks of the page, in a container that pages them quickly. -->
        <PAGEBLOCKS>
          <H2>Карты раскроя заказа <xsl:value-of select="$values/order-label"/></H2>
          <P>Заказчик: <B><xsl:value-of select="$values/order-customer"/></B></P>
          <xsl:choose>
            <xsl:when test="$values/order-tasks/element">
              <xsl:apply-templates select="$values/order-tasks/element"/>
            </xsl:when>
            <xsl:otherwise>
              <P>В заказе нет заданий на раскрой.</P>
            </xsl:otherwise>
          </xsl:choose>
        </PAGEBLOCKS>
      </BODY>
    </HTML>
  </xsl:template>

  <xsl:template match="order-tasks/element">
    <xsl:variable name="material" select="key('object', concat(first/@class, ' ', first/@uid))"/>
    <xsl:variable name="task" select="key('object', concat(second/@class, ' ', second/@uid))"/>
    <H3>
      <xsl:text>Материал: </xsl:text>
      <xsl:choose>
        <xsl:when test="$material"><xsl:value-of select="$material/name"/></xsl:when>
        <xsl:otherwise>не задан</xsl:otherwise>
      </xsl:choose>
    </H3>
    <xsl:choose>
      <xsl:when test="$task/patterns/element">
        <TABLE CELLSPACING="0" CELLPADDING="2">
          <TR><TD>Листов:</TD><TD><B><xsl:value-of select="$task/totalSheetQuantity"/></B></TD>
              <TD>Площадь листов:</TD><TD><B><xsl:call-template name="area"><xsl:with-param name="squareMetres" select="$task/totalPatternsArea"/></xsl:call-template></B></TD></TR>
          <TR><TD>Площадь деталей:</TD><TD><B><xsl:call-template name="area"><xsl:with-param name="squareMetres" select="$task/totalPatternPartsArea"/></xsl:call-template></B></TD>
              <TD>Выход:</TD><TD><B><xsl:call-template name="percent"><xsl:with-param name="share" select="$task/totalQuality"/></xsl:call-template></B></TD></TR>
          <TR><TD>Длина реза:</TD>
              <TD><B><xsl:value-of select="format-number($task/totalCutLength * $values/length-unit-scale, $lengthPattern)"/><xsl:text> </xsl:text><xsl:value-of select="$values/length-unit-name"/></B></TD>
              <TD>Площадь обрезков:</TD><TD><B><xsl:call-template name="area"><xsl:with-param name="squareMetres" select="$task/totalOffcutsArea"/></xsl:call-template></B></TD></TR>
        </TABLE>
        <xsl:apply-templates select="$task/patterns/element"/>
      </xsl:when>
      <xsl:otherwise>
        <P>Раскрой не выполнен.</P>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="patterns/element">
    <xsl:variable name="pattern" select="key('object', concat(pattern/@class, ' ', pattern/@uid))"/>
    <xsl:variable name="sheet" select="key('object', concat($pattern/sheet/@class, ' ', $pattern/sheet/@uid))"/>
    <!-- The picture has the sheet's proportions; a long strip is drawn in bands. -->
    <xsl:variable name="shape" select="round($sheet/height div $sheet/width * 100)"/>
    <!-- A heading is never left at a page's foot: it goes to the next page with its picture. -->
    <DIV STYLE="page-break-inside:avoid">
      <P>
        <B>Карта <xsl:value-of select="position()"/></B>
        <xsl:text>: листов </xsl:text><B><xsl:value-of select="quantity"/></B>
        <xsl:text>, лист </xsl:text>
        <xsl:call-template name="size"><xsl:with-param name="of" select="$sheet"/></xsl:call-template>
        <xsl:if test="string($sheet/label)"> (<xsl:value-of select="$sheet/label"/>)</xsl:if>
        <xsl:text>, отход </xsl:text>
        <xsl:call-template name="percent"><xsl:with-param name="share" select="$pattern/wasteFactor"/></xsl:call-template>
      </P>
      <PATTERNVIEW PATTERNID="{$pattern/@uid}">
        <xsl:attribute name="RATIO">
          <xsl:choose>
            <xsl:when test="not($shape &gt;= 25)">25</xsl:when>
            <xsl:when test="$shape &gt; 100">100</xsl:when>
            <xsl:otherwise><xsl:value-of select="$shape"/></xsl:otherwise>
          </xsl:choose>
        </xsl:attribute>
      </PATTERNVIEW>
    </DIV>
    <TABLE BORDER="1" CELLSPACING="0" CELLPADDING="2">
      <TR BGCOLOR="#E0E0E0"><TH>Код</TH><TH>Наименование</TH><TH>Размер</TH><TH>На листе</TH></TR>
      <xsl:for-each select="$pattern/parts/element">
        <xsl:variable name="batch" select="key('object', concat(@class, ' ', @uid))"/>
        <xsl:variable name="scheme" select="key('object', concat($batch/partScheme/@class, ' ', $batch/partScheme/@uid))"/>
        <TR>
          <TD><xsl:value-of select="$scheme/label"/></TD>
          <TD><xsl:value-of select="$scheme/name"/></TD>
          <TD><xsl:call-template name="size"><xsl:with-param name="of" select="$scheme"/></xsl:call-template></TD>
          <TD ALIGN="RIGHT"><xsl:value-of select="$batch/quantity"/></TD>
        </TR>
      </xsl:for-each>
    </TABLE>
  </xsl:template>
</xsl:stylesheet>
