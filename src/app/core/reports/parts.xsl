<?xml version="1.0" encoding="UTF-8"?>
<!-- The parts of the order: code, name, size, quantity, board and edgings. -->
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

  <!-- The number pattern of a unit's decimals. -->
  <xsl:template name="decimals">
    <xsl:param name="precision"/>
    <xsl:choose>
      <xsl:when test="$precision &gt; 0">
        <xsl:value-of select="concat('0.', substring('000000', 1, $precision))"/>
      </xsl:when>
      <xsl:otherwise>0</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="length">
    <xsl:param name="metres"/>
    <xsl:value-of select="format-number($metres * $linearScale, $linearPattern)"/>
  </xsl:template>

  <!-- The name of the material a pointer names; a dash for none. -->
  <xsl:template name="materialName">
    <xsl:param name="pointer"/>
    <xsl:variable name="material" select="key('object', concat($pointer/@class, ' ', $pointer/@uid))"/>
    <xsl:choose>
      <xsl:when test="$material"><xsl:value-of select="$material/name"/></xsl:when>
      <xsl:otherwise>—</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="/">
    <HTML>
      <HEAD><TITLE>Детали заказа</TITLE></HEAD>
      <BODY>
        <!-- The blocks of the page, in a container that pages them quickly. -->
        <PAGEBLOCKS>
          <H2>Детали заказа <xsl:value-of select="$values/order-label"/></H2>
          <P>Заказчик: <B><xsl:value-of select="$values/order-customer"/></B></P>
          <xsl:choose>
            <xsl:when test="$values/order-parts/element">
              <TABLE BORDER="1" CELLSPACING="0" CELLPADDING="3" WIDTH="100%">
                <TR BGCOLOR="#E0E0E0">
                  <TH>№</TH>
                  <TH>Код</TH>
                  <TH>Наименование</TH>
                  <TH>Длина, <xsl:value-of select="$values/linear-unit-name"/></TH>
                  <TH>Ширина, <xsl:value-of select="$values/linear-unit-name"/></TH>
                  <TH>Кол-во</TH>
                  <TH>Материал</TH>
                  <TH>Кромка слева</TH>
                  <TH>Кромка справа</TH>
                  <TH>Кромка сверху</TH>
                  <TH>Кромка снизу</TH>
                </TR>
                <xsl:apply-templates select="$values/order-parts/element"/>
              </TABLE>
              <P>Всего деталей: <B><xsl:value-of select="sum($values/order-parts/element/quantity)"/></B></P>
            </xsl:when>
            <xsl:otherwise>
              <P>В заказе нет деталей.</P>
            </xsl:otherwise>
          </xsl:choose>
        </PAGEBLOCKS>
      </BODY>
    </HTML>
  </xsl:template>

  <xsl:template match="order-parts/element">
    <xsl:variable name="scheme" select="key('object', concat(partScheme/@class, ' ', partScheme/@uid))"/>
    <TR>
      <TD ALIGN="RIGHT"><xsl:value-of select="position()"/></TD>
      <TD><xsl:value-of select="$scheme/label"/></TD>
      <TD><xsl:value-of select="$scheme/name"/></TD>
      <TD ALIGN="RIGHT">
        <xsl:call-template name="length"><xsl:with-param name="metres" select="$scheme/width"/></xsl:call-template>
      </TD>
      <TD ALIGN="RIGHT">
        <xsl:call-template name="length"><xsl:with-param name="metres" select="$scheme/height"/></xsl:call-template>
      </TD>
      <TD ALIGN="RIGHT"><xsl:value-of select="quantity"/></TD>
      <TD><xsl:call-template name="materialName"><xsl:with-param name="pointer" select="material"/></xsl:call-template></TD>
      <TD><xsl:call-template name="materialName"><xsl:with-param name="pointer" select="leftEdge"/></xsl:call-template></TD>
      <TD><xsl:call-template name="materialName"><xsl:with-param name="pointer" select="rightEdge"/></xsl:call-template></TD>
      <TD><xsl:call-template name="materialName"><xsl:with-param name="pointer" select="topEdge"/></xsl:call-template></TD>
      <TD><xsl:call-template name="materialName"><xsl:with-param name="pointer" select="bottomEdge"/></xsl:call-template></TD>
    </TR>
  </xsl:template>
</xsl:stylesheet>
