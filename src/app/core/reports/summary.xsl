<?xml version="1.0" encoding="UTF-8"?>
<!-- The order at a glance: its state, its products, the sheets each board
     takes and the edgings and hardware it consumes. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:key name="object" match="/Serialized/ReferencedValues/*" use="concat(../@class, ' ', @uid)"/>

  <xsl:variable name="values" select="/Serialized/NamedValues"/>
  <xsl:variable name="order" select="key('object', concat($values/order-full/@class, ' ', $values/order-full/@uid))"/>


  <xsl:template match="/">
    <HTML>
      <HEAD><TITLE>Сводка заказа</TITLE></HEAD>
      <BODY>
        <!-- The blocks of the page, in a container that pages them quickly. -->
        <PAGEBLOCKS>
          <H2>Заказ <xsl:value-of select="$order/label"/></H2>
          <P>
            <xsl:text>Заказчик: </xsl:text><B><xsl:value-of select="$order/customer"/></B><BR/>
            <xsl:text>Состояние: </xsl:text>
            <B>
              <xsl:choose>
                <xsl:when test="$order/state = 1">передан в производство</xsl:when>
                <xsl:when test="$order/state = 2">готов</xsl:when>
                <xsl:otherwise>ожидает</xsl:otherwise>
              </xsl:choose>
            </B><BR/>
            <xsl:text>Деталей: </xsl:text><B><xsl:value-of select="sum($order/parts/element/quantity)"/></B>
          </P>

          <xsl:if test="$order/items/element">
            <H3>Изделия</H3>
            <TABLE BORDER="1" CELLSPACING="0" CELLPADDING="3">
              <TR BGCOLOR="#E0E0E0"><TH>Изделие</TH><TH>Кол-во</TH></TR>
              <xsl:for-each select="$order/items/element">
                <TR>
                  <TD><xsl:value-of select="key('object', concat(item/@class, ' ', item/@uid))/name"/></TD>
                  <TD ALIGN="RIGHT"><xsl:value-of select="quantity"/></TD>
                </TR>
              </xsl:for-each>
            </TABLE>
          </xsl:if>

          <H3>Листовые материалы</H3>
          <xsl:choose>
            <xsl:when test="$order/tasks/element">
              <TABLE BORDER="1" CELLSPACING="0" CELLPADDING="3">
                <TR BGCOLOR="#E0E0E0"><TH>Материал</TH><TH>Карт раскроя</TH><TH>Листов</TH></TR>
                <xsl:for-each select="$order/tasks/element">
                  <xsl:variable name="material" select="key('object', concat(first/@class, ' ', first/@uid))"/>
                  <xsl:variable name="task" select="key('object', concat(second/@class, ' ', second/@uid))"/>
                  <TR>
                    <TD>
                      <xsl:choose>
                        <xsl:when test="$material"><xsl:value-of select="$material/name"/></xsl:when>
                        <xsl:otherwise>не задан</xsl:otherwise>
                      </xsl:choose>
                    </TD>
                    <TD ALIGN="RIGHT"><xsl:value-of select="count($task/patterns/element)"/></TD>
                    <TD ALIGN="RIGHT"><xsl:value-of select="$task/totalSheetQuantity"/></TD>
                  </TR>
                </xsl:for-each>
              </TABLE>
            </xsl:when>
            <xsl:otherwise><P>Нет заданий на раскрой.</P></xsl:otherwise>
          </xsl:choose>

          <H3>Кромка и фурнитура</H3>
          <xsl:choose>
            <xsl:when test="$order/materials/element">
              <TABLE BORDER="1" CELLSPACING="0" CELLPADDING="3">
                <TR BGCOLOR="#E0E0E0"><TH>Материал</TH><TH>Расход</TH><TH>Ед.</TH></TR>
                <xsl:for-each select="$order/materials/element">
                  <xsl:variable name="material" select="key('object', concat(material/@class, ' ', material/@uid))"/>
                  <TR>
                    <TD><xsl:value-of select="$material/name"/></TD>
                    <TD ALIGN="RIGHT">
                      <xsl:choose>
                        <xsl:when test="$material/class_ = 1"><xsl:value-of select="format-number(quantity * $values/length-unit-scale, '0.###')"/></xsl:when>
                        <xsl:otherwise><xsl:value-of select="format-number(quantity, '0.###')"/></xsl:otherwise>
                      </xsl:choose>
                    </TD>
                    <TD>
                      <xsl:choose>
                        <xsl:when test="$material/class_ = 1"><xsl:value-of select="$values/length-unit-name"/></xsl:when>
                        <xsl:otherwise><xsl:value-of select="$material/unit"/></xsl:otherwise>
                      </xsl:choose>
                    </TD>
                  </TR>
                </xsl:for-each>
              </TABLE>
            </xsl:when>
            <xsl:otherwise><P>Нет расходных материалов.</P></xsl:otherwise>
          </xsl:choose>
        </PAGEBLOCKS>
      </BODY>
    </HTML>
  </xsl:template>
</xsl:stylesheet>
